#include "private/model/cli/smelter/driver.h"

int main(int argc, char** argv) { return smelter::cli::Run(argc, argv); }
