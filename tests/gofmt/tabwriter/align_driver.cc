// Our side of the random comparison with text/tabwriter: reads the same case
// stream as align.go and answers in the same form.
#include <iostream>
#include <string>

#include "private/gofmt/tabwriter.h"

int main() {
  std::ios::sync_with_stdio(false);
  int min_width, tab_width, padding, pad_char, flags, chunk;  // chunk: unused here
  size_t n;
  while (std::cin >> min_width >> tab_width >> padding >> pad_char >> flags >> chunk >> n) {
    std::cin.get();
    std::string data(n, '\0');
    std::cin.read(data.data(), static_cast<std::streamsize>(n));
    smelter::gofmt::TabwriterOptions o{min_width, tab_width, padding, static_cast<char>(pad_char),
                                       static_cast<unsigned>(flags)};
    // The chunk size is how the other side writes its text; the whole
    // text is aligned here at once, as the printer does.
    const std::string out = smelter::gofmt::AlignCells(data, o);
    std::cout << out.size() << '\n' << out;
  }
}
