# One interface target carries the language level, the warnings and the Qt
# defines that every target of the project shares.
add_library(tarvo_options INTERFACE)
target_compile_features(tarvo_options INTERFACE cxx_std_20)
target_compile_options(tarvo_options INTERFACE -Wall -Wextra)
target_compile_definitions(tarvo_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_NO_KEYWORDS
  TARVO_VERSION_TEXT="${PROJECT_VERSION}")

if(SANITIZE)
  target_compile_options(tarvo_options INTERFACE -fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tarvo_options INTERFACE -fsanitize=${SANITIZE})
endif()

if(BUILD_FUZZERS)
  target_compile_options(tarvo_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(tarvo_options INTERFACE -fsanitize=address,undefined)
endif()
