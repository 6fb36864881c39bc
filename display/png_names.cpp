// The names of saved screens, apart from the PNG writing, which each build does its own way.
#include <sys/stat.h>

#include <cstdio>

#include "display/png_image.h"

namespace ferokin {

std::string nextFreePngName(const std::string& directory, const std::string& stem) {
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (int n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string name = prefix + stem + "-" + number + ".png";
        // Any directory entry counts, also one that cannot be read.
        struct stat entry;
        if (::lstat(name.c_str(), &entry) != 0) return name;
    }
}

} // namespace ferokin
