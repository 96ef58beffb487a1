// Writes the shipped depth symbol list: make_symbol_list <file> (tools/make-symbol-list writes
// data/mvsymls2_s.bin).
#include "shipped_symbols.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_symbol_list <file>\n");
        return 2;
    }
    if (!scenovar::WriteSymbolList(argv[1], 0, shippedsymbols::ShippedDepthSymbols())) {
        std::fprintf(stderr, "make_symbol_list: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
