#pragma once
// The account scene: sign in, register, ask for a password-reset mail, claim a user name, sign
// out, and the ways on to the friends scene and back to the start menu. Every error of every
// panel goes to the one warning line; confirmations go to the confirmation line.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/cloud/Accounts.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace vantor {

// The warning for a failed sign-in (`reset` false) or password-reset mail (`reset` true).
std::string LoginMessage(services::cloud::AuthError error, bool reset);
// The warning for a failed registration.
std::string RegisterMessage(services::cloud::AuthError error);
// `text` without blanks, cut to its first 8 code points, ASCII letters upper-cased.
std::string FormatUsername(std::string_view text);

class AccountManager : public engine::Component {
 public:
  static engine::InstanceHandle<AccountManager> i;

  engine::Ref<engine::ui::InputField> emailLoginField;
  engine::Ref<engine::ui::InputField> passwordLoginField;
  engine::Ref<engine::ui::Text> warningLoginText;
  engine::Ref<engine::ui::Text> confirmLoginText;
  engine::Ref<engine::ui::InputField> usernameRegisterField;
  engine::Ref<engine::ui::InputField> emailRegisterField;
  engine::Ref<engine::ui::InputField> passwordRegisterField;
  engine::Ref<engine::ui::InputField> passwordRegisterVerifyField;
  engine::Ref<engine::ui::Text> warningRegisterText;
  engine::Ref<engine::ui::InputField> emailResetPassField;
  engine::Ref<engine::ui::Text> warningResetPassText;
  engine::Ref<engine::ui::InputField> usernameField;
  engine::Ref<engine::ui::InputField> xpField;
  engine::Ref<engine::ui::InputField> killsField;
  engine::Ref<engine::ui::InputField> deathsField;
  engine::Ref<engine::Object> scoreElement;
  engine::Ref<engine::Object> scoreboardContent;

  void LoginButton();
  void RegisterButton();
  void ResetPasswordButton();
  void SaveDataButton();
  void FormatString();
  void SignOutButton();
  void GoToFriendsScene();
  void ClearLoginFeilds();
  void ClearRegisterFeilds();
  void QuestionLoad() {}

  engine::Routine Login(std::string _email, std::string _password);
  engine::Routine Register(std::string _email, std::string _password);
  engine::Routine ResetPassword(std::string _email);
  engine::Routine CheckUsernameDatabase(std::string _username);
  engine::Routine UpdateUsernameDatabase(std::string _username);

  void OnCreated() override;

 private:
  void Warn(const std::string& text);
  void Confirm(const std::string& text);
};

}  // namespace vantor
