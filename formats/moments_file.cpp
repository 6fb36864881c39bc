/*
 * Ties the generic record file to moments.csv: opening supplies the header, and each row is
 * formatted in a stack buffer, then passed on as one record.
 */
#include "formats/moments_file.h"

#include <string_view>

namespace ferokin {

bool openMomentsFile(MomentsFile& moments, const char* path, std::string& error) {
    return openRecordFile(moments, path, momentsHeader, error);
}

bool writeMomentsRow(MomentsFile& file, const RunMoments& moments, std::string& error) {
    char row[momentsRowCapacity];
    const std::size_t length = formatMomentsRow(moments, row);
    return writeRecord(file, std::string_view(row, length), error);
}

} // namespace ferokin
