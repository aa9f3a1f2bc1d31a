# One target carries every compile flag of our own code. Each of our targets links it PRIVATE, so the
# flags apply to our sources only and never reach a target by way of a library it uses.
add_library(folioquest_flags INTERFACE)
target_compile_options(folioquest_flags INTERFACE
  $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-Wall -Wextra -Werror>)
target_compile_definitions(folioquest_flags INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)
