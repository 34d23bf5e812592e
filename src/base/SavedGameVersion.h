#pragma once
// The format version of the saved games this program writes. A record of a saved game says in its
// field description from which version a later field is present (base/RecordFields.h); readers
// take the version of the file they read, writers always write this newest one.

namespace xolvan {

inline constexpr int kSavedGameVersion = 15;

}  // namespace xolvan
