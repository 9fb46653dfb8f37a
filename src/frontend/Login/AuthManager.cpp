/*
 * Signs players in and registers them directly with the cloud client, without loading a record or
 * checking for another device. One frame after creation a check stores the client in `auth`; until
 * then, or if no client is installed, both routines end at once. The warning texts come from
 * AccountManager's message functions, but each form has its own warning line. `User` keeps the
 * account of the last successful sign-in or registration.
 */
#include "frontend/Login/AuthManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/Login/AccountManager.h"
#include "frontend/Login/UIManager.h"

namespace vantor {

using services::cloud::AuthError;

namespace {
std::string Text(const engine::Ref<engine::ui::InputField>& field) { return field ? field->text() : std::string(); }
void Write(engine::Ref<engine::ui::Text>& text, std::string value) {
  // An unset text drops the message silently.
  if (text) text->text = std::move(value);
}
}  // namespace

void AuthManager::OnCreated() { StartRoutine(CheckDependencies()); }

// The check answers on a later frame, as the service's answers do.
engine::Routine AuthManager::CheckDependencies() {
  co_await engine::NextFrame();
  dependencyStatus = services::cloud::Installed() ? DependencyStatus::Available : DependencyStatus::Unavailable;
  if (dependencyStatus == DependencyStatus::Available)
    SetUpAuthentication();
  else
    engine::Log::Error("Could not resolve all cloud dependencies: Unavailable");
}

// Runs only after the check found a client, so a null `auth` tells Login and Register that the
// service is not ready.
void AuthManager::SetUpAuthentication() {
  engine::Log::Info("Setting up the authentication service");
  auth = services::cloud::Installed();
}

void AuthManager::LoginButton() { StartRoutine(Login(Text(emailLoginField), Text(passwordLoginField))); }

void AuthManager::RegisterButton() {
  StartRoutine(Register(Text(emailRegisterField), Text(passwordRegisterField), Text(usernameRegisterField)));
}

engine::Routine AuthManager::Login(std::string _email, std::string _password) {
  if (!auth) co_return;
  const auto signIn = auth->SignInWithEmailAndPassword(_email, _password);
  _password.clear();
  co_await engine::WaitForTask(signIn);
  if (signIn->IsFaulted()) {
    const std::string message = LoginMessage(signIn->error(), false);
    // Searching backwards from position 0 is a test for a prefix. It shortens the fallback "Login
    // Failed! Check your internet connection!" to "Login Failed!", while "Wrong Password" passes
    // unchanged.
    Write(warningLoginText, message.rfind("Login Failed!", 0) == 0 ? "Login Failed!" : message);
    co_return;
  }
  User = signIn->result();
  engine::Log::Info("User signed in successfully: " + User->displayName + " (" + User->email + ")");
  Write(warningLoginText, "");
  Write(confirmLoginText, "Logged In");
}

// Works in two requests, first the account and then its display name. If the second fails, the
// account exists all the same and `User` is already set, but the login panel is not opened.
engine::Routine AuthManager::Register(std::string _email, std::string _password, std::string _username) {
  if (!auth) co_return;
  if (_username.empty()) {
    Write(warningRegisterText, "Missing Username");
    co_return;
  }
  // Both passwords are read from the fields here; the parameter is used for the request alone.
  if (Text(passwordRegisterField) != Text(passwordRegisterVerifyField)) {
    Write(warningRegisterText, "Password Does Not Match!");
    co_return;
  }
  const auto create = auth->CreateUserWithEmailAndPassword(_email, _password);
  _password.clear();
  co_await engine::WaitForTask(create);
  if (create->IsFaulted()) {
    Write(warningRegisterText, RegisterMessage(create->error()));
    co_return;
  }
  User = create->result();
  const auto profile = auth->UpdateDisplayName(_username);
  co_await engine::WaitForTask(profile);
  if (profile->IsFaulted()) {
    Write(warningRegisterText, "Username Set Failed!");
    co_return;
  }
  // The stored user was taken before the name was set, so the accepted name is added to it here.
  if (User) User->displayName = _username;
  if (UIManager* ui = UIManager::instance.get()) ui->LoginScreen();
  Write(warningRegisterText, "");
}

ENGINE_REFLECT(AuthManager) {
  Field("emailLoginField", &AuthManager::emailLoginField);
  Field("passwordLoginField", &AuthManager::passwordLoginField);
  Field("warningLoginText", &AuthManager::warningLoginText);
  Field("confirmLoginText", &AuthManager::confirmLoginText);
  Field("usernameRegisterField", &AuthManager::usernameRegisterField);
  Field("emailRegisterField", &AuthManager::emailRegisterField);
  Field("passwordRegisterField", &AuthManager::passwordRegisterField);
  Field("passwordRegisterVerifyField", &AuthManager::passwordRegisterVerifyField);
  Field("warningRegisterText", &AuthManager::warningRegisterText);
  Method("LoginButton", &AuthManager::LoginButton);
  Method("RegisterButton", &AuthManager::RegisterButton);
}

}  // namespace vantor
