# One target carries every compile flag of our own code; link it into each of our targets.
add_library(folioquest_flags INTERFACE)
target_compile_options(folioquest_flags INTERFACE
  $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-Wall -Wextra -Werror>)
target_compile_definitions(folioquest_flags INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)
