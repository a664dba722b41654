# The page's hand-written files go out without their comment lines and indentation, which are most
# of their size; what is left reads the same to the browser. Whole-line // comments (JavaScript)
# and <!-- --> comments (HTML) go; a // inside a line stays.
function(drelvanomira_strip_page_text var)
  set(text "\n${${var}}")
  string(REGEX REPLACE "<!--[^>]*-->" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
