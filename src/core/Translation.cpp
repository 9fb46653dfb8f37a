/*
 * Builds the list of names and member pointers once, on first use, and finds a text by walking it;
 * one list serves every Translation object.
 */
#include "core/Translation.h"

namespace vantor {

const std::array<Translation::Entry, 126>& Translation::Entries() {
#define VANTOR_TRANSLATION_ENTRY(name) Entry{#name, &Translation::name},
  static const std::array<Entry, 126> entries = {VANTOR_TRANSLATION_ENTRIES(VANTOR_TRANSLATION_ENTRY)};
#undef VANTOR_TRANSLATION_ENTRY
  return entries;
}

const std::string* Translation::Find(std::string_view name) const {
  for (const Entry& e : Entries())
    if (e.name == name) return &(this->*e.field);
  return nullptr;
}

}  // namespace vantor
