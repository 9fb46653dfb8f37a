/*
 * Switches the account scene between its panels: the methods that open a panel go through Show,
 * which hides all eight before it activates the requested one. The first frame picks the starting
 * panel from the signed-in record, provided this component holds the shared handle claimed on
 * creation. AccountManager's fields are borrowed for the warning line and the e-mail copy, and
 * leaving the scene is handed to LevelChanger.
 */
#include "frontend/Login/UIManager.h"

#include "core/LevelChanger.h"
#include "core/SystemManager.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/CrystalManager.h"
#include "frontend/Login/AccountManager.h"
#include "frontend/TrophiesManager.h"

namespace vantor {

engine::InstanceHandle<UIManager> UIManager::instance;

void UIManager::OnCreated() { instance.Claim(this); }

void UIManager::OnFirstFrame() {
  // A copy that lost the claim, a missing manager or a signed-out session leaves the panels as the
  // scene set them.
  if (instance.get() != this || !CloudController::i || !CloudController::i->IsConnected() || !SystemManager::i) return;
  // An unset user name and an empty one count the same.
  if (SystemManager::i->qvPlayer.username.value_or("").empty())
    UserDataScreen();
  else
    FinalScreen();
}

void UIManager::ClearScreen() {
  for (engine::Ref<engine::Object>* panel : {&loginUI, &registerUI, &resetPasswordUI, &userDataUI, &scoreboardUI,
                                             &finalScreenUI, &LoadingScreenUI, &quickSignInUI})
    if (*panel) (*panel)->SetActive(false);
  // The account manager may be absent; the panels are hidden all the same.
  if (AccountManager* account = AccountManager::i.get())
    if (account->warningLoginText) account->warningLoginText->text.clear();
}

// An unbound panel leaves nothing shown, since the others are hidden before the check.
void UIManager::Show(engine::Ref<engine::Object>& panel) {
  ClearScreen();
  if (panel) panel->SetActive(true);
}

void UIManager::LoginScreen() { Show(loginUI); }
void UIManager::RegisterScreen() { Show(registerUI); }
void UIManager::UserDataScreen() { Show(userDataUI); }
void UIManager::ScoreboardScreen() { Show(scoreboardUI); }
void UIManager::LoadingScreen() { Show(LoadingScreenUI); }
void UIManager::QuickSignInScreen() { Show(quickSignInUI); }

void UIManager::ResetPasswordScreen() {
  Show(resetPasswordUI);
  // Replaces whatever the reset field held, even with an empty e-mail; both fields must exist.
  if (AccountManager* account = AccountManager::i.get())
    if (account->emailLoginField && account->emailResetPassField)
      account->emailResetPassField->SetText(account->emailLoginField->text());
}

void UIManager::FinalScreen() {
  // Trophies are refreshed only when a crystal manager exists too.
  if (CrystalManager* crystals = CrystalManager::i.get()) {
    crystals->UpdateCrystals();
    if (TrophiesManager* trophies = TrophiesManager::i.get()) trophies->UpdateTrophies();
  }
  Show(finalScreenUI);
  if (welcomeText && SystemManager::i)
    welcomeText->text = "Welcome " + SystemManager::i->qvPlayer.username.value_or("");
}

void UIManager::MainMenu() {
  // Without a scene changer the call does nothing and the current panel stays.
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(1);
}

ENGINE_REFLECT(UIManager) {
  Field("loginUI", &UIManager::loginUI);
  Field("registerUI", &UIManager::registerUI);
  Field("resetPasswordUI", &UIManager::resetPasswordUI);
  Field("userDataUI", &UIManager::userDataUI);
  Field("scoreboardUI", &UIManager::scoreboardUI);
  Field("finalScreenUI", &UIManager::finalScreenUI);
  Field("LoadingScreenUI", &UIManager::LoadingScreenUI);
  Field("welcomeText", &UIManager::welcomeText);
  Field("quickSignInUI", &UIManager::quickSignInUI);
  Method("LoginScreen", &UIManager::LoginScreen);
  Method("RegisterScreen", &UIManager::RegisterScreen);
  Method("ResetPasswordScreen", &UIManager::ResetPasswordScreen);
  Method("UserDataScreen", &UIManager::UserDataScreen);
  Method("ScoreboardScreen", &UIManager::ScoreboardScreen);
  Method("LoadingScreen", &UIManager::LoadingScreen);
  Method("QuickSignInScreen", &UIManager::QuickSignInScreen);
  Method("FinalScreen", &UIManager::FinalScreen);
  Method("ClearScreen", &UIManager::ClearScreen);
  Method("MainMenu", &UIManager::MainMenu);
}

}  // namespace vantor
