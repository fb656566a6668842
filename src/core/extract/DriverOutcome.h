#pragma once

// How an archive driver ended. Failed means the driver logged why;
// Aborted means it stopped because the job's abort flag was set.
enum class DriverOutcome { Succeeded, Failed, Aborted };
