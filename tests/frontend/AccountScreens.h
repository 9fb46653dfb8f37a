/*
 * Adds screen-level steps to a boot fixture, so tests can drive the account scene by object path.
 * Typing and tapping first assert that the target is active in the hierarchy, so a step on a
 * hidden panel fails instead of passing unnoticed. OpenAccountScene must run first, since the
 * paths and the manager singletons come from that scene. The composite sign-in and registration
 * steps do not wait for an answer; the caller does.
 */
#pragma once
// Plays the account scene as a player does: types into its fields, taps its buttons, reads its
// panels and lines. `Base` is a boot fixture (its runtime and `At`).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/Login/AccountManager.h"
#include "frontend/Login/UIManager.h"

namespace vantor::testing {

template <class Base>
class AccountScreens : public Base {
 protected:
  void OpenAccountScene() {
    ASSERT_TRUE(this->scenes().LoadScene(7));
    this->runtime.Step(Base::kFrame);
    ASSERT_TRUE(AccountManager::i && UIManager::instance);
  }
  void Type(std::string_view path, const std::string& text) {
    engine::Object* o = this->At(path);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    o->template GetComponent<engine::ui::InputField>()->SetTextFromUser(text);
  }
  void Tap(std::string_view path) {
    engine::Object* o = this->At(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not on screen";
    o->template GetComponent<engine::ui::Button>()->Click();
  }
  std::string TextOf(std::string_view path) {
    engine::Object* o = this->At(path);
    auto* t = o ? o->template GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  bool Shown(std::string_view panel) {
    engine::Object* o = this->At(std::string("Account/") + std::string(panel));
    // Reads the panel's own flag, so an inactive parent does not count.
    return o && o->activeSelf();
  }
  std::string Warning() { return TextOf("Account/Warning"); }
  void SignInOnScreen(const std::string& email, const std::string& password) {
    Type("Account/Login/Email", email);
    Type("Account/Login/Password", password);
    Tap("Account/Login/LoginButton");
  }
  void RegisterOnScreen(const std::string& email, const std::string& password) {
    Tap("Account/Login/RegisterButton");
    Type("Account/Register/Email", email);
    Type("Account/Register/Password", password);
    Type("Account/Register/PasswordVerify", password);
    Tap("Account/Register/RegisterButton");
  }
};

}  // namespace vantor::testing
