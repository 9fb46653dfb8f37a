#pragma once
// A stand-alone sign-in and registration panel that talks to the accounts service only: no
// loading panel, no one-device check, no cloud record and no stored sign-in. It checks on creation
// that the cloud service is there; until that check has answered (a frame later) its buttons do
// nothing. A registration sets the account's display name and ends on the account screen's login
// panel when that screen is open.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/cloud/CloudClient.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace vantor {

class AuthManager : public engine::Component {
 public:
  enum class DependencyStatus { Unknown, Available, Unavailable };

  DependencyStatus dependencyStatus = DependencyStatus::Unknown;
  services::cloud::CloudClient* auth = nullptr;
  std::optional<services::cloud::User> User;
  engine::Ref<engine::ui::InputField> emailLoginField;
  engine::Ref<engine::ui::InputField> passwordLoginField;
  engine::Ref<engine::ui::Text> warningLoginText;
  engine::Ref<engine::ui::Text> confirmLoginText;
  engine::Ref<engine::ui::InputField> usernameRegisterField;
  engine::Ref<engine::ui::InputField> emailRegisterField;
  engine::Ref<engine::ui::InputField> passwordRegisterField;
  engine::Ref<engine::ui::InputField> passwordRegisterVerifyField;
  engine::Ref<engine::ui::Text> warningRegisterText;

  void LoginButton();
  void RegisterButton();
  engine::Routine Login(std::string _email, std::string _password);
  engine::Routine Register(std::string _email, std::string _password, std::string _username);

  void OnCreated() override;

 private:
  engine::Routine CheckDependencies();
  void SetUpAuthentication();
};

}  // namespace vantor
