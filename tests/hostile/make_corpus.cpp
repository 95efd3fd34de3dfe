// Writes the hostile corpus into a folder, one <case>.bmp a case: the seeds
// of the fuzz targets, and a way to look at the cases with other tools.

#include "hostile/hostile_corpus.hpp"
#include "support/bmp_builder.hpp"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    for (const korvane::test::HostileCase& c : korvane::test::HostileCorpus()) {
        korvane::test::WriteFile(folder + "/" + c.name + ".bmp", c.bytes);
        ++written;
    }
    std::printf("%d cases written to %s\n", written, folder.c_str());
    return 0;
}
