#pragma once

namespace pf {

// What a save does when an object it writes was changed elsewhere since the saving context
// read it (another context's save, or another coordinator on the same file):
//   Error                      the save fails with StoreError::kMergeConflict, nothing written;
//   MergeByPropertyObjectTrump property by property, the saving context's changes win and the
//                              other properties take the newer stored values;
//   MergeByPropertyStoreTrump  property by property, the newer stored values win and the saving
//                              context's other changes are kept.
// An object that was removed meanwhile fails the save under every policy.
enum class MergePolicy { Error, MergeByPropertyObjectTrump, MergeByPropertyStoreTrump };

}  // namespace pf
