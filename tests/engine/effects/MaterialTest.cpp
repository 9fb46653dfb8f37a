// Materials and renderers: named colours and floats, keywords, override tags, render queue,
// the asset form, shared materials loaded once, and each renderer's own copy leaving the
// shared one alone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/effects/Renderer.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Points the static asset root at a temporary folder for each test. TearDown runs before the
// members are destroyed, so the root is moved back before that folder goes away.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { Assets::SetRoot(dir.path()); }
  void TearDown() override { Assets::SetRoot(VANTOR_ASSETS_DIR); }

  template <class R = MeshRenderer>
  R* MakeRenderer(const char* name = "Mesh") {
    return runtime.CreateObject(name)->AddComponent<R>();
  }

  testsupport::TempDir dir;
  Runtime runtime;
};

// Covers copy on first use: renderers draw with the shared material until material() is called on
// one of them, which then gets a private copy.
TEST_F(MaterialTest, OwnCopiesChangeOnlyTheirRenderer) {
  auto shared = std::make_shared<Material>("Fire");
  shared->SetColor(Color(1, 0.5f, 0, 1));
  MeshRenderer* a = MakeRenderer("A");
  MeshRenderer* b = MakeRenderer("B");
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // This call makes the copy. From here on a draws with it, while b still uses the shared one.
  Material& own = a->material();
  EXPECT_EQ(own.name, "Fire (Instance)");
  EXPECT_EQ(own.color(), Color(1, 0.5f, 0, 1)) << "the copy starts as the shared material";
  own.SetColor(Color(0, 0, 0, 1));
  own.EnableKeyword("_ALPHABLEND_ON");
  own.SetRenderQueue(3000);

  EXPECT_EQ(shared->color(), Color(1, 0.5f, 0, 1));
  EXPECT_FALSE(shared->IsKeywordEnabled("_ALPHABLEND_ON"));
  // kShaderQueue is what a material reports while no queue has been set on it.
  EXPECT_EQ(shared->renderQueue(), Material::kShaderQueue);
  // The shared slot still holds the original, although a no longer draws with it.
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_EQ(a->DrawColor(), Color(0, 0, 0, 1));
  EXPECT_EQ(b->DrawColor(), Color(1, 0.5f, 0, 1));
  EXPECT_FALSE(b->hasOwnMaterial());
  // The same address shows that a second call returns the existing copy; a new one would lose the
  // changes made above.
  EXPECT_EQ(&a->material(), &own) << "the copy is made once";

  // Assigning the own copy back keeps it; assigning another material replaces it.
  a->SetMaterial(a->materialRef());
  EXPECT_EQ(&a->material(), &own);
  auto other = std::make_shared<Material>("Ice");
  a->SetMaterial(other);
  // The new material is used directly. The old copy is dropped, and there is no new one until
  // material() is asked for again.
  EXPECT_EQ(a->activeMaterial(), other.get());
  EXPECT_FALSE(a->hasOwnMaterial());
}

TEST_F(MaterialTest, ARendererWithoutMaterialGetsADefaultOwnOne) {
  MeshRenderer* r = MakeRenderer();
  r->color = Color(0, 1, 0, 1);
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->activeMaterial(), nullptr);
  // With no material at all, the renderer's own colour is drawn as it is.
  EXPECT_EQ(r->DrawColor(), Color(0, 1, 0, 1));
  // Asking for the material creates a white one for this renderer alone; the shared slot stays
  // empty.
  EXPECT_EQ(r->material().color(), Color::white());
  EXPECT_EQ(r->sharedMaterial(), nullptr);
}

TEST_F(MaterialTest, PropertiesKeywordsTagsAndQueue) {
  Material m("Body");
  LogCapture log;
  m.SetFloat("_Glossiness", 0.2f);
  m.SetInt("_ZWrite", 0);
  m.SetColor("_EmissionColor", Color(0, 0.5f, 1, 1));
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.2f);
  EXPECT_TRUE(m.HasProperty("_ZWrite"));
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0.5f, 1, 1));
  EXPECT_FALSE(m.HasProperty("_Metallic"));
  // Reading a property that was never set gives zero, or a fully transparent black for colours,
  // and does not create it.
  EXPECT_EQ(m.GetFloat("_Metallic"), 0.f);
  EXPECT_EQ(m.GetColor("_TintColor"), Color(0, 0, 0, 0));

  // NaN, infinity and an empty name are each refused, and the values set earlier stay.
  m.SetFloat("_Glossiness", std::nanf(""));
  m.SetColor("_EmissionColor", Color(INFINITY, 0, 0, 1));
  m.SetFloat("", 1.f);
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.2f);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0.5f, 1, 1));
  // One warning for each of the three refusals. The capture has run since before the reads of
  // unset properties, so those do not warn.
  EXPECT_EQ(log.Count(LogLevel::Warning, "material 'Body'"), 3u);

  m.EnableKeyword("_ALPHABLEND_ON");
  // Enabling twice must still leave a single entry, and disabling a keyword that was never on has
  // no effect. The list compared below shows both.
  m.EnableKeyword("_ALPHABLEND_ON");
  m.EnableKeyword("_EMISSION");
  m.DisableKeyword("_EMISSION");
  m.DisableKeyword("_ALPHATEST_ON");
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.keywords(), std::vector<std::string>{"_ALPHABLEND_ON"});

  m.SetOverrideTag("RenderType", "Transparent");
  EXPECT_EQ(m.GetTag("RenderType"), "Transparent");
  m.SetOverrideTag("RenderType", "");
  EXPECT_EQ(m.GetTag("RenderType", "Opaque"), "Opaque") << "an empty value removes the override";

  struct QueueCase {
    int queue;
    int expected;
  };
  // The order of the rows matters, since a refused queue leaves the previous one in place. Both
  // 5001 and -2 therefore read back 5000 from the row before; with clamping, -2 would not.
  for (QueueCase c : std::vector<QueueCase>{{3000, 3000}, {-1, -1}, {0, 0}, {5000, 5000}, {5001, 5000}, {-2, 5000}}) {
    m.SetRenderQueue(c.queue);
    EXPECT_EQ(m.renderQueue(), c.expected) << "queue " << c.queue;
  }
}

TEST_F(MaterialTest, AssetFormIsCheckedBeforeUse) {
  std::string error;
  auto good = Material::FromJson(nlohmann::json::parse(R"({
      "shader": "Particles", "renderQueue": 3000,
      "colors": { "_TintColor": [1, 0, 0], "_Color": "#00FF0080" },
      "floats": { "_SrcBlend": 5 }, "keywords": ["_ALPHABLEND_ON"], "tags": { "RenderType": "Transparent" } })"),
                                 "Glow", error);
  // Stops here on failure, because the checks below dereference the result.
  ASSERT_TRUE(good) << error;
  // Three components are enough for a colour; alpha then becomes 1.
  EXPECT_EQ(good->GetColor("_TintColor"), Color(1, 0, 0, 1));
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(good->color().a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(good->GetFloat("_SrcBlend"), 5.f);
  EXPECT_EQ(good->renderQueue(), 3000);
  EXPECT_TRUE(good->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(good->GetTag("RenderType"), "Transparent");

  // error is a fragment that the message must contain, in most rows the path to the offending
  // value, such as "colors._Color".
  struct BadCase {
    const char* json;
    const char* error;
  };
  // Covers wrong types, unknown keys and numbers out of range. 1e39 is a valid double but lies
  // beyond the largest float, about 3.4e38.
  const std::vector<BadCase> bad = {
      {R"([1, 2])", "must be an object"},
      {R"({"colour": {}})", "unknown key 'colour'"},
      {R"({"renderQueue": 9000})", "renderQueue"},
      {R"({"renderQueue": 1.5})", "renderQueue"},
      {R"({"colors": {"_Color": [1, 2]}})", "colors._Color"},
      {R"({"colors": {"_Color": "red"}})", "colors._Color"},
      {R"({"floats": {"_Metallic": "high"}})", "floats._Metallic"},
      {R"({"floats": {"_Metallic": 1e39}})", "floats._Metallic"},
      {R"({"keywords": "_EMISSION"})", "keywords"},
      {R"({"keywords": [""]})", "keywords"},
      {R"({"tags": {"RenderType": 3}})", "tags.RenderType"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.json);
    // The string is shared by all rows; without clearing it, an old message could satisfy the next
    // check.
    error.clear();
    EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(c.json), "Bad", error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(MaterialTest, SharedMaterialsLoadOnceAndTemplatesNameThem) {
  // Names map to files below the root: "Glow" is materials/Glow.json and "Fx/Orb" is
  // templates/Fx/Orb.json.
  dir.Write("materials/Glow.json", R"({ "colors": { "_Color": [0, 0, 1, 1] } })");
  dir.Write("materials/Broken.json", R"({ "renderQueue": "late" })");
  dir.Write("templates/Fx/Orb.json", R"({ "name": "Orb", "components": [
      { "type": "MeshRenderer", "fields": { "material": "Glow", "shape": "sphere", "color": [1, 1, 1, 0.5] } },
      { "type": "ParticleSystemRenderer", "fields": { "material": "Glow", "trailMaterial": "Glow" } } ] })");
  dir.Write("templates/Fx/Bad.json", R"({ "name": "Bad", "components": [
      { "type": "MeshRenderer", "fields": { "material": "Missing" } } ] })");

  MaterialRef glow = Material::Load("Glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->name, "Glow");
  // Compares pointers: the second load returns the same object and not an equal copy.
  EXPECT_EQ(Material::Load("Glow"), glow);
  LogCapture log;
  EXPECT_FALSE(Material::Load("Broken"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Broken"), 1u);

  Object* orb = Instantiate(Assets::LoadTemplate("Fx/Orb"));
  ASSERT_NE(orb, nullptr);
  auto* mesh = orb->GetComponent<MeshRenderer>();
  auto* particles = orb->GetComponent<ParticleSystemRenderer>();
  // The name in the template leads to the material already loaded, so a change to it reaches each
  // object that uses it.
  EXPECT_EQ(mesh->sharedMaterial(), glow);
  EXPECT_EQ(mesh->shape, PrimitiveShape::Sphere);
  // The two colours are multiplied per channel: blue (0, 0, 1, 1) times (1, 1, 1, 0.5) gives (0,
  // 0, 1, 0.5).
  EXPECT_EQ(mesh->DrawColor(), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(particles->sharedMaterial(), glow);
  EXPECT_EQ(particles->trailMaterial, glow);
  // Asking for the base class finds both kinds of renderer.
  EXPECT_EQ(orb->GetComponents<Renderer>().size(), 2u);

  std::string error;
  // One unknown material name makes the whole template fail to load, and the message names it.
  EXPECT_FALSE(Assets::LoadTemplate("Fx/Bad", error));
  EXPECT_NE(error.find("Missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
