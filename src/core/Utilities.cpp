/*
 * Collects helpers for time, geometry, templates and access to registered fields. The longest path
 * is TemplatesWith: it checks the folder, gathers the names of the .json files, sorts them, loads
 * each one and keeps those that RootCarries accepts. RootCarries in turn follows nested templates,
 * and IsKind climbs the chain of base classes. Missing objects and unknown fields give a fallback
 * result instead of an error.
 */
#include "core/Utilities.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<Utilities> Utilities::i;

namespace {

// Drops the height, so that a target above or below is judged by its bearing alone.
engine::Vector3 Flat(engine::Vector3 v) {
  v.y = 0.f;
  return v;
}

// True when the class `info` is `kind` or derives from it.
bool IsKind(const engine::ClassInfo* info, std::type_index kind) {
  // The limit of 32 classes ends the climb even if the registered bases formed a loop.
  for (int depth = 0; info && depth < 32; ++depth) {
    if (info->type == kind) return true;
    info = info->base ? engine::Registry::Find(*info->base) : nullptr;
  }
  return false;
}

// Looks at the root's own components first and loads the nested template only when none of them
// matches. Starting from depth 0, roots at depths 0 to 8 are examined, nine at most, so templates
// that include one another cannot recurse without end.
bool RootCarries(const nlohmann::json& root, std::type_index kind, int depth) {
  if (!root.is_object() || depth > 8) return false;
  if (auto it = root.find("components"); it != root.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (!c.is_object()) continue;
      auto type = c.find("type");
      if (type == c.end() || !type->is_string()) continue;
      if (IsKind(engine::Registry::Find(type->get<std::string>()), kind)) return true;
    }
  }
  // A root that is an instance of another template also carries that template's components.
  if (auto it = root.find("template"); it != root.end() && it->is_string()) {
    std::string error;
    engine::TemplateRef inner = engine::Assets::LoadTemplate(it->get<std::string>(), error);
    // A nested template that fails to load counts as not carrying the kind, and its error text is
    // dropped.
    if (inner) return RootCarries(inner->root(), kind, depth + 1);
  }
  return false;
}

bool SafeResourceFolder(std::string_view path) {
  // An empty path stands for the whole templates folder.
  if (path.empty()) return true;
  if (path.size() > 512 || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
  // would be refused as control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  std::filesystem::path p{std::string(path)};
  // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

void Utilities::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

std::string Utilities::GetTimeAsString(int time) const {
  if (time < 0) time = 0;
  // 65 becomes "1:05", and 3600 becomes "60:00", since hours are not split off.
  const int minutes = time / 60;
  const int seconds = time % 60;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

int64_t Utilities::GetDateTime() {
  using namespace std::chrono;
  // The clock's own period differs between platforms; the cast fixes the unit before the division
  // by 100 makes ticks.
  const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return kUnixEpochTicks + sinceUnix / 100;
}

std::string Utilities::removeSimbols(std::string region) {
  for (size_t at = region.find("/*"); at != std::string::npos; at = region.find("/*", at))
    region.erase(at, 2);
  return region;
}

float Utilities::DistanceBtwTwoObjs(const engine::Object* firstObj, const engine::Object* secondObj) const {
  if (!firstObj || !secondObj) return engine::Mathf::Infinity;
  return engine::Vector3::Distance(firstObj->transform().position(), secondObj->transform().position());
}

bool Utilities::AreObjetsNear(const engine::Object* firstObj, const engine::Object* secondObj,
                              float limitDistance) const {
  if (!firstObj || !secondObj) return false;
  return DistanceBtwTwoObjs(firstObj, secondObj) < limitDistance;
}

float Utilities::GetAngleDiference(const engine::Object* obj1, const engine::Object* obj2) {
  if (!obj1 || !obj2) return 0.f;
  // obj2 comes first: with obj2 facing +z and obj1 facing +x the result is 90, and swapping the
  // arguments flips the sign.
  return engine::Vector3::SignedAngle(obj2->transform().forward(), obj1->transform().forward(),
                                      engine::Vector3::up());
}

std::string Utilities::GetRelativePosition(const engine::Transform& referenceObject,
                                           const engine::Transform& targetObject) {
  const engine::Vector3 d = Flat(targetObject.position() - referenceObject.position()).normalized();
  const engine::Vector3 f = Flat(referenceObject.forward()).normalized();
  const engine::Vector3 r = Flat(referenceObject.right()).normalized();
  const float a = engine::Vector3::Dot(d, f);
  const float b = engine::Vector3::Dot(d, r);
  // a and b are the cosines of the angles to forward and right, and the larger magnitude picks the
  // axis, which gives four sectors of 90 degrees. A target 30 degrees clockwise has a = 0.87 and b
  // = 0.5, so it is "In Front"; a tie goes to the sides.
  if (std::fabs(a) > std::fabs(b)) return a > 0.f ? "In Front" : "Behind";
  return b > 0.f ? "Right" : "Left";
}

std::string Utilities::GetRelativePositionByAngle(const engine::Transform& referenceObject,
                                                  const engine::Transform& targetObject, float frontBackRatio,
                                                  float frontRatio) {
  const float theta = engine::Vector3::SignedAngle(
      referenceObject.forward(), Flat(targetObject.position() - referenceObject.position()),
      engine::Vector3::up());
  // A ratio that is not a number counts as 0.
  const float a = (std::isnan(frontBackRatio) ? 0.f : engine::Mathf::Clamp01(frontBackRatio)) * 180.f;
  const float f = std::isnan(frontRatio) ? 0.f : engine::Mathf::Clamp01(frontRatio);
  const float abs = std::fabs(theta);
  // With both ratios at 0.5, a is 90: the front reaches 22.5 degrees to each side and the back
  // starts at 157.5. Even with a share of 0, exactly 0 degrees is still in front and exactly 180
  // behind.
  if (abs <= a * f / 2.f) return "In Front";
  if (abs >= 180.f - a * (1.f - f) / 2.f) return "Behind";
  return theta > 0.f ? "Left" : "Right";
}

float Utilities::AngleDir(engine::Vector3 fwd, engine::Vector3 targetDir, engine::Vector3 up) const {
  // Use the sign only: the size grows with the lengths of the vectors, and a target straight
  // behind gives 0 just like one straight ahead.
  return engine::Vector3::Dot(engine::Vector3::Cross(fwd, targetDir), up);
}

engine::Vector3 Utilities::QuaternionToVector3(engine::Quaternion rot) const {
  engine::Vector3 e = rot.eulerAngles();
  for (int k = 0; k < 3; ++k) {
    // fmod keeps the sign, so -90 stays -90 here and the next line makes it 270.
    float a = std::fmod(e[k], 360.f);
    if (a < 0.f) a += 360.f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added, which would
    // break the upper bound.
    if (a >= 360.f) a = 0.f;
    e[k] = a;
  }
  return e;
}

engine::Quaternion Utilities::Vector3ToQuaternion(engine::Vector3 V3) const { return engine::Quaternion::Euler(V3); }

std::vector<engine::Ref<engine::Object>> Utilities::GetAllChilds(const engine::Object* Go) const {
  std::vector<engine::Ref<engine::Object>> out;
  if (!Go) return out;
  for (engine::Transform* child : Go->transform().children()) out.emplace_back(&child->object());
  return out;
}

std::vector<engine::TemplateRef> Utilities::TemplatesWith(std::type_index kind, std::string_view path) {
  std::vector<engine::TemplateRef> out;
  if (!SafeResourceFolder(path)) {
    engine::Log::Warning("Utilities: template folder '" + std::string(path) + "' refused");
    return out;
  }
  const std::filesystem::path folder = engine::Assets::Root() / "templates" / std::string(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return out;
  std::vector<std::string> names;
  // An error on one file skips only that file, since the increment sets ec anew before the loop
  // tests it; an error in the increment itself ends the walk and keeps the names found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::filesystem::path rel = std::filesystem::relative(it->path(), folder, ec).replace_extension();
    if (ec) continue;
    // For the path "VantorPrefabs", the file "ui/Panel.json" becomes "VantorPrefabs/ui/Panel",
    // with forward slashes on each platform.
    names.push_back((std::filesystem::path(std::string(path)) / rel).generic_string());
  }
  // The directory walk has no specified order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(name, error);
    if (!t) {
      engine::Log::Warning("Utilities: " + error);
      continue;
    }
    if (RootCarries(t->root(), kind, 0)) out.push_back(std::move(t));
  }
  return out;
}

std::optional<nlohmann::json> Utilities::GetFieldValue(const engine::Component* src,
                                                       std::string_view propName) const {
  if (!src || !src->classInfo()) return std::nullopt;
  const engine::FieldInfo* field = src->classInfo()->FindField(propName);
  if (!field || !field->get) return std::nullopt;
  return field->get(*src);
}

bool Utilities::SetFieldValue(engine::Component* src, std::string_view propName, int value) const {
  if (!src || !src->classInfo()) return false;
  const engine::FieldInfo* field = src->classInfo()->FindField(propName);
  // The type name must match exactly: a field registered under another type is refused even if it
  // could hold the number.
  if (!field || field->typeName != "int" || !field->set) return false;
  engine::PlainValueContext ctx;
  std::string error;
  // The setter can still refuse the value; the caller then sees false, and the error text is
  // dropped.
  return field->set(*src, nlohmann::json(value), ctx, error);
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(Utilities) {}
}  // namespace vantor
