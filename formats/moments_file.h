#pragma once
// moments.csv as a file: a record file (formats/record_file.h) of the runs' rows
// (formats/moments_record.h) after its header, kept as trace.out is kept.
#include <string>

#include "formats/moments_record.h"
#include "formats/record_file.h"

namespace ferokin {

using MomentsFile = RecordFile;

// Opens moments.csv at `path` as openRecordFile does, with the header.
bool openMomentsFile(MomentsFile& moments, const char* path, std::string& error);
// The run's row, written as writeRecord writes; the first of an execution after the
// header.
bool writeMomentsRow(MomentsFile& file, const RunMoments& moments, std::string& error);

} // namespace ferokin
