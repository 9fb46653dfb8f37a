#pragma once
// The account scene's panels: exactly one of login, registration, password reset, user name,
// scoreboard, welcome, loading and the quick sign-in is shown; every switch hides the others and
// empties the scene's warning line. On its first frame, with an account signed in, it shows the user-name
// panel when the record has no user name yet and the welcome panel otherwise.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class UIManager : public engine::Component {
 public:
  static engine::InstanceHandle<UIManager> instance;

  engine::Ref<engine::Object> loginUI;
  engine::Ref<engine::Object> registerUI;
  engine::Ref<engine::Object> resetPasswordUI;
  engine::Ref<engine::Object> userDataUI;
  engine::Ref<engine::Object> scoreboardUI;
  engine::Ref<engine::Object> finalScreenUI;
  engine::Ref<engine::Object> LoadingScreenUI;
  engine::Ref<engine::Object> quickSignInUI;  // the sign-in panel that only signs in or registers
  engine::Ref<engine::ui::Text> welcomeText;

  void LoginScreen();
  void RegisterScreen();
  // Also copies the sign-in e-mail into the reset field.
  void ResetPasswordScreen();
  void UserDataScreen();
  void ScoreboardScreen();
  void LoadingScreen();
  void QuickSignInScreen();
  // Refreshes the scene's crystal and trophy counters, then shows "Welcome " and the user name.
  void FinalScreen();
  void ClearScreen();
  void MainMenu();

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void Show(engine::Ref<engine::Object>& panel);
};

}  // namespace vantor
