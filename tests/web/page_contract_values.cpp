// Prints the module's side of the page's contract (host/web/page_contract.hpp), one "name value"
// a line, for contract_test.mjs to compare with the page's table.
#include <cstdio>
#include <string>

#include "host/web/page_contract.hpp"

int main() {
  for (const webhost::contract::Entry& entry : webhost::contract::kTable) {
    const std::string name(entry.name);
    std::printf("%s %.17g\n", name.c_str(), entry.value);
  }
  return 0;
}
