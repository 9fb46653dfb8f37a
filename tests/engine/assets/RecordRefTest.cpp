// Fields naming a shared data record: a name loads the record once for every holder, null
// clears the field, anything else is refused with the kind's own words.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/RecordRef.h"

namespace {

// Checks how a field codec for shared pointers turns JSON into a held record and back, for a const
// and a writable pointer type. Codec::Set hands a name to the context's LoadShared, which finds or
// makes the record in its map, and the codec stores the result in the field. The constants in the
// record type supply the kind that LoadShared compares and the words used in refusals.
struct Speed {
  static constexpr const char* kKind = "TestSpeed";
  static constexpr const char* kFolder = "data/TestSpeed";
  static constexpr const char* kTypeName = "test speed";
  std::string name;
  static std::shared_ptr<Speed> FromJson(const nlohmann::json&, std::string recordName, std::string&) {
    auto record = std::make_shared<Speed>();
    record->name = std::move(recordName);
    return record;
  }
};

// Hands out one record per name, as the asset cache does, and counts the loads.
class Records : public engine::PlainValueContext {
 public:
  // The comma expression sets the error and returns null in one statement. Refused requests leave
  // before the counter, so loads counts successful requests, including those answered from the
  // cache.
  std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name, std::string& error) override {
    if (kind != Speed::kKind || name == "missing") return error = "no such record", nullptr;
    ++loads;
    // Indexing the map inserts an empty pointer for a new name. Because this is a reference, the
    // record made on the next line lands in the map and later requests find it.
    auto& record = cache[std::string(name)];
    if (!record) record = Speed::FromJson({}, std::string(name), error);
    return record;
  }
  std::map<std::string, std::shared_ptr<Speed>> cache;
  int loads = 0;
};

using Codec = engine::FieldCodec<std::shared_ptr<const Speed>>;
using WritableCodec = engine::FieldCodec<std::shared_ptr<Speed>>;

TEST(RecordRef, ANameLoadsTheSharedRecordAndNullClearsTheField) {
  Records records;
  std::string error;
  std::shared_ptr<const Speed> a;
  std::shared_ptr<Speed> b;
  ASSERT_TRUE(Codec::Set(a, "fast", records, error)) << error;
  ASSERT_TRUE(WritableCodec::Set(b, "fast", records, error)) << error;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(Codec::Get(a), "fast");
  // Both Set calls reached the context, yet the equal pointers above show that only one record was
  // made.
  EXPECT_EQ(records.loads, 2);
  ASSERT_TRUE(Codec::Set(a, nullptr, records, error));
  EXPECT_FALSE(a);
  EXPECT_TRUE(Codec::Get(a).is_null());
  EXPECT_STREQ(Codec::TypeName(), "test speed");
}

TEST(RecordRef, ANonNameOrAMissingRecordIsRefusedAndLeavesTheField) {
  Records records;
  std::shared_ptr<const Speed> field;
  std::string error;
  ASSERT_TRUE(Codec::Set(field, "fast", records, error));
  const Speed* before = field.get();
  struct Case {
    nlohmann::json value;
    const char* error;
  };
  // The first two values are not names and get a message built from kTypeName. The last is a valid
  // name, so LoadShared's own error must come through unchanged.
  const Case cases[] = {{3, "expected a test speed record name"},
                        {nlohmann::json::array(), "expected a test speed record name"},
                        {"missing", "no such record"}};
  for (const Case& c : cases) {
    // Clearing first ensures that the text compared below comes from this case.
    error.clear();
    EXPECT_FALSE(Codec::Set(field, c.value, records, error)) << c.value;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(field.get(), before);
  }
}

}  // namespace
