/*
 * Builds the CPU's tactic book from JSON and answers lookups in it. TacticBookReader walks the
 * sections in a set order, named texts first, and notes faults in the book while going on with the
 * rest. The tables hold plain pointers to texts that the book itself stores, so they are good only
 * as long as the book; TacticBook::Get loads it on demand and keeps it for the rest of the
 * program.
 */
#include "cpu/TacticTable.h"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace vantor {

using nlohmann::json;

// Reads the file's JSON into a book: each table on its own, so that a fault in one leaves the
// others whole.
class TacticBookReader {
 public:
  explicit TacticBookReader(TacticBook& book) : book_(book) {}

  void Read(const json& root) {
    if (!root.is_object()) return Fault("", "not an object");
    // Named texts are read before the tables, because Cell looks up "$name" in `named_` at once
    // and a name not yet there would be a fault.
    if (const json* texts = Member(root, "texts", json::value_t::object, ""))
      for (const auto& [name, text] : texts->items()) {
        if (text.is_string())
          named_[name] = Keep(text.get<std::string>());
        else
          Fault("texts/" + name, "not a text");
      }
    if (const json* levels = Member(root, "levels", json::value_t::object, "")) {
      ReadLevel(*levels, "Lv2", book_.lv2);
      ReadLevel(*levels, "Lv3", book_.lv3);
    }
    if (const json* pickers = Member(root, "pickers", json::value_t::object, ""))
      for (const auto& [name, rows] : pickers->items()) ReadPicker(rows, "pickers/" + name, book_.pickers[name]);
    if (const json* matchups = Member(root, "matchups", json::value_t::object, "")) {
      for (const auto& [name, matchup] : matchups->items()) ReadMatchup(matchup, name);
      // Models are linked after all matchups are read, so a matchup may name one that comes after
      // it. A name enters `models_` only once its matchup exists, so the lookup by name below adds
      // no entry.
      for (const auto& [name, model] : models_) {
        auto it = book_.matchups.find(model);
        if (it == book_.matchups.end())
          Fault("matchups/" + name + "/model", "no matchup \"" + model + "\"");
        else
          book_.matchups[name].model = &it->second;
      }
    }
    if (const json* routines = Member(root, "routines", json::value_t::object, ""))
      for (const auto& [name, text] : routines->items()) book_.routines[name] = Cell(text, "routines/" + name);
  }

 private:
  void Fault(const std::string& where, const std::string& what) {
    book_.faults.push_back(std::string(TacticBook::kFile) + (where.empty() ? "" : " " + where) + ": " + what);
  }

  // For members the file must have: a missing one is a fault, as is one of another kind, and both
  // give null. The pointer leads into the JSON and is good only while that lives.
  const json* Member(const json& object, const char* key, json::value_t type, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
      Fault(where.empty() ? key : where + "/" + key, "missing");
      return nullptr;
    }
    const bool fits = it->type() == type || (type == json::value_t::number_float && it->is_number());
    if (!fits) {
      Fault(where.empty() ? key : where + "/" + key, "of the wrong kind");
      return nullptr;
    }
    return &*it;
  }

  // Equal texts share one stored copy and so one address, which also lets TacticCell::Of, keyed by
  // address, read them once.
  const char* Keep(std::string text) { return book_.texts_.insert(std::move(text)).first->c_str(); }

  // A cell: null, a text, or "$name" for the text of that name.
  const char* Cell(const json& value, const std::string& where) {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) {
      Fault(where, "not a text or null");
      return nullptr;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty() || text[0] != '$') return Keep(text);
    // The name is looked up without its dollar sign, and the text found is used as it stands, so a
    // named text cannot refer to another name.
    auto it = named_.find(text.substr(1));
    if (it != named_.end()) return it->second;
    Fault(where, "no text named \"" + text.substr(1) + "\"");
    return nullptr;
  }

  // An array of `N` cells; false (with a fault) when it is not one.
  template <size_t N>
  bool Cells(const json& value, const std::string& where, std::array<const char*, N>& cells) {
    if (!value.is_array() || value.size() != N) {
      Fault(where, "not a list of " + std::to_string(N));
      return false;
    }
    // A faulty cell becomes null and the list still counts as read; only a wrong shape or length
    // gives false.
    for (size_t k = 0; k < N; ++k) cells[k] = Cell(value[k], where + "/" + std::to_string(k));
    return true;
  }

  // The column list is checked first, and a fault in it leaves the level without rows; a faulty
  // row is dropped alone and the others are still read.
  template <size_t N>
  void ReadLevel(const json& levels, const char* name, LevelTable<N>& table) {
    const std::string where = std::string("levels/") + name;
    const json* level = Member(levels, name, json::value_t::object, "levels");
    if (!level) return;
    const json* columns = Member(*level, "columns", json::value_t::array, where);
    const json* rows = Member(*level, "rows", json::value_t::array, where);
    if (!columns || !rows) return;
    if (columns->size() != N) return Fault(where + "/columns", "not a list of " + std::to_string(N));
    for (size_t k = 0; k < N; ++k) {
      if (!(*columns)[k].is_string()) return Fault(where + "/columns", "not a list of texts");
      table.columns[k] = (*columns)[k].get<std::string>();
    }
    for (size_t r = 0; r < rows->size(); ++r) {
      const std::string at = where + "/rows/" + std::to_string(r);
      const json& row = (*rows)[r];
      if (!row.is_object() || !row.contains("states") || !row["states"].is_string()) {
        Fault(at, "not a row with its states");
        continue;
      }
      LevelRow<N> read{Keep(row["states"].get<std::string>()), nullptr, {}};
      if (row.contains("every")) read.every = Cell(row["every"], at + "/every");
      if (row.contains("byElement") && !Cells(row["byElement"], at + "/byElement", read.byElement)) continue;
      table.rows.push_back(read);
    }
  }

  void ReadPicker(const json& rows, const std::string& where, std::vector<PickerRow>& picker) {
    if (!rows.is_array()) return Fault(where, "not a list of rows");
    for (size_t r = 0; r < rows.size(); ++r) {
      std::array<const char*, 3> cells{};
      const std::string at = where + "/" + std::to_string(r);
      if (!Cells(rows[r], at, cells)) continue;
      // Null here may also come from an unknown "$name"; Cell has then noted its own fault and the
      // row adds a second.
      if (!cells[0]) {
        Fault(at, "no elements");
        continue;
      }
      picker.push_back({cells[0], cells[1], cells[2]});
    }
  }

  void ReadMatchup(const json& value, const std::string& name) {
    const std::string where = "matchups/" + name;
    if (!value.is_object()) return Fault(where, "not an object");
    // The entry is made before its members are read, so a matchup with faults inside can still be
    // found and serve as a model.
    Matchup& matchup = book_.matchups[name];
    if (value.contains("model")) {
      if (value["model"].is_string())
        models_[name] = value["model"].get<std::string>();
      else
        Fault(where + "/model", "not a name");
    }
    if (value.contains("special")) matchup.special = Cell(value["special"], where + "/special");
    // A setting the routine may leave out (it keeps its default), of the kind `fits` tests.
    auto setting = [&](const char* key, auto& field, bool (json::*fits)() const noexcept, const char* kind) {
      if (!value.contains(key)) return;
      // The kind is tested before the conversion because get throws on a value of the wrong type:
      // a "farFrom" given as the text "3" is noted as a fault and the field keeps its default.
      if ((value[key].*fits)())
        field = value[key].get<std::remove_reference_t<decltype(field)>>();
      else
        Fault(where + "/" + key, std::string("not ") + kind);
    };
    setting("specialBeforeRestore", matchup.specialBeforeRestore, &json::is_boolean, "true or false");
    setting("closeEdgeEscape", matchup.closeEdgeEscape, &json::is_boolean, "true or false");
    setting("middleEdgeEscape", matchup.middleEdgeEscape, &json::is_boolean, "true or false");
    setting("closeThenMiddle", matchup.closeThenMiddle, &json::is_boolean, "true or false");
    setting("closeBelow", matchup.closeBelow, &json::is_number, "a number");
    setting("farFrom", matchup.farFrom, &json::is_number, "a number");
    const json* rows = Member(value, "rows", json::value_t::array, where);
    if (!rows) return;
    for (size_t r = 0; r < rows->size(); ++r) {
      std::array<const char*, 4> cells{};
      const std::string at = where + "/rows/" + std::to_string(r);
      if (!Cells((*rows)[r], at, cells)) continue;
      if (!cells[0]) {
        Fault(at, "no states");
        continue;
      }
      matchup.rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
  }

  TacticBook& book_;
  std::map<std::string, const char*> named_;
  std::map<std::string, std::string> models_;
};

std::unique_ptr<TacticBook> TacticBook::FromJson(const json& root) {
  auto book = std::make_unique<TacticBook>();
  TacticBookReader(*book).Read(root);
  return book;
}

// Once loaded, the same book is returned for the rest of the run, which the address-keyed cells of
// TacticCell::Of rely on.
const TacticBook& TacticBook::Get() {
  static std::unique_ptr<TacticBook> book;
  static TacticBook missing;
  if (book) return *book;
  std::string error;
  if (std::optional<json> read = engine::Assets::LoadJson(kFile, error)) {
    book = FromJson(*read);
    for (const std::string& fault : book->faults) engine::Log::Error("CPU tactics: " + fault);
    return *book;
  }
  // A failed load is tried again on the next call, since `book` stays null; the fault kept in
  // `missing` stops the error from being logged each time.
  if (missing.faults.empty()) engine::Log::Error("CPU tactics: " + error);
  missing.faults = {error};
  return missing;
}

const Matchup* TacticBook::FindMatchup(std::string_view name) const {
  auto it = matchups.find(name);
  return it == matchups.end() ? nullptr : &it->second;
}

// An unknown name gives a shared empty list, so callers can loop over the result without a test.
const std::vector<PickerRow>& TacticBook::Picker(std::string_view name) const {
  static const std::vector<PickerRow> none;
  auto it = pickers.find(name);
  return it == pickers.end() ? none : it->second;
}

// Null stands both for an unknown routine and for one whose cell is null or could not be read.
const char* TacticBook::Routine(std::string_view name) const {
  auto it = routines.find(name);
  return it == routines.end() ? nullptr : it->second;
}

}  // namespace vantor
