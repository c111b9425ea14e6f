// Reads documentation texts separated by NUL bytes on standard input and
// writes their documentation comments, each followed by a NUL byte.
#include <iostream>
#include <iterator>
#include <string>

#include "private/model/api/api.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string out;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    out += smelter::api::Docstring(std::string_view(all).substr(start, end - start));
    out.push_back('\0');
  }
  std::cout << out;
  return 0;
}
