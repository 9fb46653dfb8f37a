#pragma once
// Shared data records and the component fields that name them. A record kind `T` is read from
// assets/<T::kFolder>/<name>.json by `T::FromJson(json, recordName, error)`, is loaded once and
// shared, and offers `T::kKind`, `T::kFolder`, `T::kTypeName` (how a field of it reads in
// errors) and a `name` member.
//
// A field holding `std::shared_ptr<const T>` (or `std::shared_ptr<T>` for a record written at
// run time) is, in a file, the record's name or null for none.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

template <class T>
concept SharedRecord = requires(const T& record) {
  { T::kKind } -> std::convertible_to<const char*>;
  { T::kFolder } -> std::convertible_to<const char*>;
  { T::kTypeName } -> std::convertible_to<const char*>;
  { record.name } -> std::convertible_to<std::string>;
};

// The record `name` of kind `T`, registering the kind on first use; empty with `error` when it
// cannot be read.
template <SharedRecord T>
std::shared_ptr<const T> LoadRecord(std::string_view name, std::string& error) {
  Assets::RegisterRecordKind<T>();
  return Assets::Load<T>(T::kKind, name, error);
}

template <class R>
  requires SharedRecord<std::remove_const_t<R>>
struct FieldCodec<std::shared_ptr<R>> {
  using Record = std::remove_const_t<R>;
  static const char* TypeName() { return Record::kTypeName; }
  static bool Set(std::shared_ptr<R>& field, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
    if (value.is_null()) return field.reset(), true;
    if (!value.is_string()) return error = ExpectedName(), false;
    Assets::RegisterRecordKind<Record>();
    auto loaded = ctx.LoadShared(Record::kKind, value.get<std::string>(), error);
    if (!loaded) return false;
    field = std::const_pointer_cast<R>(std::static_pointer_cast<const Record>(loaded));
    return true;
  }
  static nlohmann::json Get(const std::shared_ptr<R>& field) {
    if (!field) return nullptr;
    return field->name;
  }

 private:
  // "expected an attack data record name"
  static std::string ExpectedName() {
    const std::string_view type = Record::kTypeName;
    const bool vowel = !type.empty() && std::string_view("aeiou").find(type.front()) != std::string_view::npos;
    return std::string("expected ") + (vowel ? "an " : "a ") + std::string(type) + " record name";
  }
};

}  // namespace engine
