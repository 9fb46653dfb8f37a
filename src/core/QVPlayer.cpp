/*
 * Implements the flag records' constructors and their lookup by field name. Flag() finds the
 * name's index in kFlagNames and returns the address at that index in a local list, so both lists
 * must keep the same order.
 */
#include "core/QVPlayer.h"

namespace vantor {

QVPlayerCharacters::QVPlayerCharacters(int aura, int eliot, int ren, int rina, int dante,
                                       int agata, int raven, int maya)
    : aura(aura), eliot(eliot), ren(ren), rina(rina), dante(dante), agata(agata), raven(raven),
      maya(maya) {}

int* QVPlayerCharacters::Flag(std::string_view name) {
  // Parallel to kFlagNames: "ren" is entry 2 there and &ren is entry 2 here. Reordering one list
  // alone would read and write the wrong flag.
  int* flags[] = {&aura, &eliot, &ren, &rina, &dante, &agata, &raven, &maya};
  for (size_t i = 0; i < kFlagNames.size(); ++i)
    if (kFlagNames[i] == name) return flags[i];
  return nullptr;
}

const int* QVPlayerCharacters::Flag(std::string_view name) const {
  // The shared lookup only takes addresses and writes nothing, and the result becomes const again
  // on return.
  return const_cast<QVPlayerCharacters*>(this)->Flag(name);
}

QVPlayerStages::QVPlayerStages(int stage1, int stage2, int stage3, int stage4, int stage5,
                               int stage6, int stage7)
    : stage1(stage1), stage2(stage2), stage3(stage3), stage4(stage4), stage5(stage5),
      stage6(stage6), stage7(stage7) {}

int* QVPlayerStages::Flag(std::string_view name) {
  int* flags[] = {&stage1, &stage2, &stage3, &stage4, &stage5, &stage6, &stage7};
  for (size_t i = 0; i < kFlagNames.size(); ++i)
    if (kFlagNames[i] == name) return flags[i];
  return nullptr;
}

const int* QVPlayerStages::Flag(std::string_view name) const {
  return const_cast<QVPlayerStages*>(this)->Flag(name);
}

}  // namespace vantor
