// The switch from a table's files to their compacted copies, made safe against a crash: a marker
// file names the copies once they are complete, and whoever opens the table next finishes a
// switch that a crash interrupted, so the table is never left half old, half new.
//
// Marker D N "_cpt.ready": for each index of the table its name in stored form (stored_name.h),
// one after another. It is written under another name (D N "_cpt.part") and renamed in one step,
// so it is either absent or whole. While it exists, every copy still present (D N "_cpt.dat",
// D N "_cpt.pxx", D index "_cpt.idx") is to replace its original.
#pragma once

#include <string>
#include <vector>

class TableFiles;

// Writes the marker naming the copies of the data, position and index files; false when it
// cannot be written whole (nothing is switched then).
bool writeSwitchMarker(const TableFiles& files, const std::vector<std::u16string>& indexNames);
// Puts every copy that the marker names in place of its original and removes the marker. True
// when there was no marker or every step succeeded; a failed step leaves the marker for the next
// try. Counts a change of the files when there was a marker.
bool finishSwitch(TableFiles& files);
// Removes the marker (the copies of an older table's compaction must never replace the files of
// a new one).
void removeSwitchMarker(const TableFiles& files);
