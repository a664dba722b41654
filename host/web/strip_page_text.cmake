# The page's HTML and manifest go out without their comments, indentation and blank lines, which
# are much of their size; what is left reads the same to the browser. <!-- --> comments and
# whole-line // comments go; a // inside a line stays. (The scripts go through terser instead.)
function(drelvanomira_strip_page_text var)
  set(text "\n${${var}}")
  string(REGEX REPLACE "<!--[^>]*-->" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
