// Zips the Word template's readable parts at build time as the package
// writer zips a document's parts. An export copies the parts it leaves
// unchanged as the template holds them, so its documents are the bytes
// that deflating every part afresh would give.
//
// Usage: zip_template OUT.dotx FOLDER PART...

#include "files/file_path.h"
#include "word/zip_archive.h"

#include <cstdio>
#include <exception>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fputs("usage: zip_template OUT.dotx FOLDER PART...\n", stderr);
        return 2;
    }
    constexpr std::uint64_t kMaxPartBytes = 16 << 20;
    try {
        const QString folder = velmora::pathFromNative(argv[2]);
        std::vector<velmora::ZipEntry> parts;
        for (int i = 3; i < argc; ++i)
            parts.push_back({argv[i], velmora::readFileBytes(folder + u'/' + velmora::pathFromNative(argv[i]),
                                                             kMaxPartBytes)});
        velmora::writeFileBytes(velmora::pathFromNative(argv[1]), velmora::buildZipArchive(parts));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zip_template: %s\n", error.what());
        return 1;
    }
    return 0;
}
