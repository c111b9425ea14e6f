// Our side of the random comparison with text/tabwriter: reads the same case
// stream as align.go and answers in the same form.
#include <iostream>
#include <string>

#include "private/gofmt/tabwriter.h"

int main() {
  std::ios::sync_with_stdio(false);
  int min_width, tab_width, padding, pad_char, flags, chunk;
  size_t n;
  while (std::cin >> min_width >> tab_width >> padding >> pad_char >> flags >> chunk >> n) {
    std::cin.get();
    std::string data(n, '\0');
    std::cin.read(data.data(), static_cast<std::streamsize>(n));
    smelter::gofmt::TabwriterOptions o{min_width, tab_width, padding, static_cast<char>(pad_char),
                                       static_cast<unsigned>(flags)};
    // All at once is the whole-text path of AlignCells; pieces go through
    // the writer.
    std::string out;
    if (chunk <= 0) {
      out = smelter::gofmt::AlignCells(data, o);
    } else {
      smelter::gofmt::Tabwriter tw(&out, o);
      std::string_view rest = data;
      while (!rest.empty()) {
        size_t k = static_cast<size_t>(chunk) > rest.size() ? rest.size() : chunk;
        tw.Write(rest.substr(0, k));
        rest.remove_prefix(k);
      }
      tw.Flush();
    }
    std::cout << out.size() << '\n' << out;
  }
}
