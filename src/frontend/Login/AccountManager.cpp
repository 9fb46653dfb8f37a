/*
 * Runs the account scene's dialogues with the cloud as routines: a button reads its fields, starts
 * a request, shows the loading panel while waiting, then returns to its own panel with a warning
 * or moves on. The cloud client holds the session, and the cloud controller loads the player's
 * record and keeps it updated. A sign-in must pass the mail verification and the check for another
 * device before the record is loaded. A user name is claimed in its own entry first and only then
 * written to the player's record.
 */
#include "frontend/Login/AccountManager.h"

#include <memory>

#include "core/LevelChanger.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "frontend/Login/UIManager.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

engine::InstanceHandle<AccountManager> AccountManager::i;

using services::cloud::AuthError;
using services::cloud::CloudClient;

namespace {

CloudClient* Cloud() { return services::cloud::Installed(); }
UIManager* Ui() { return UIManager::instance.get(); }
// Takes the panel switch as a member pointer, so the routines can change panels without testing
// for a UIManager each time; without one nothing happens.
void Panel(void (UIManager::*show)()) {
  if (UIManager* ui = Ui()) (ui->*show)();
}
// An unset field reads as "", so the routines treat it like one left blank.
std::string Text(const engine::Ref<engine::ui::InputField>& field) { return field ? field->text() : std::string(); }
void Clear(engine::Ref<engine::ui::InputField>& field) {
  if (field) field->SetText("");
}

}  // namespace

// The `reset` flag changes nothing but the wording of the fallback. AuthManager recognises that
// fallback by its opening "Login Failed!", so the beginning of the text has to stay.
std::string LoginMessage(AuthError error, bool reset) {
  switch (error) {
    case AuthError::InvalidEmail: return "Invalid Email";
    case AuthError::WrongPassword: return "Wrong Password";
    case AuthError::UserNotFound: return "Account does not exist";
    case AuthError::MissingEmail: return "Missing Email";
    case AuthError::MissingPassword: return "Missing Password";
    default:
      return reset ? "Login Failed! Check your internet connection" : "Login Failed! Check your internet connection!";
  }
}

std::string RegisterMessage(AuthError error) {
  switch (error) {
    case AuthError::EmailAlreadyInUse: return "Email Already In Use";
    case AuthError::WeakPassword: return "Weak Password";
    case AuthError::MissingEmail: return "Missing Email";
    case AuthError::MissingPassword: return "Missing Password";
    default: return "Register Failed!";
  }
}

// Walks the UTF-8 text one code point at a time, so the cut cannot split a character. Blanks are
// dropped before counting: "ab cdefghi" becomes "ABCDEFGH", and the i is the ninth point.
std::string FormatUsername(std::string_view text) {
  std::string out;
  size_t points = 0;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length: 0x41 is 1 byte, 0xc3 is 2, 0xe2 is 3, 0xf0 is 4. A stray
    // continuation byte such as 0x80 counts as 1, so the loop advances on malformed text too.
    size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    // A sequence cut off at the end of the text is shortened to the bytes that are left, which
    // keeps `at` from passing the end.
    length = std::min(length, text.size() - at);
    if (!(length == 1 && text[at] == ' ')) {
      if (points == 8) break;
      std::string point(text.substr(at, length));
      // Multi-byte points are copied unchanged, so an accented small letter stays small.
      if (length == 1 && point[0] >= 'a' && point[0] <= 'z') point[0] = static_cast<char>(point[0] - 'a' + 'A');
      out += point;
      ++points;
    }
    at += length;
  }
  return out;
}

void AccountManager::OnCreated() {
  i.Claim(this);
  if (SystemManager* state = SystemManager::i.get()) state->ChangePlayingMode(static_cast<int>(GameMode::AccountMenu));
}

void AccountManager::Warn(const std::string& text) {
  if (warningLoginText) warningLoginText->text = text;
}
void AccountManager::Confirm(const std::string& text) {
  if (confirmLoginText) confirmLoginText->text = text;
}

// The field texts are read at the press and handed over by value, so the routine owns its copies
// across the waits, whatever is typed meanwhile.
void AccountManager::LoginButton() { StartRoutine(Login(Text(emailLoginField), Text(passwordLoginField))); }
void AccountManager::RegisterButton() { StartRoutine(Register(Text(emailRegisterField), Text(passwordRegisterField))); }
void AccountManager::ResetPasswordButton() { StartRoutine(ResetPassword(Text(emailResetPassField))); }
// Starts with the lookup; the claim itself follows from there when the name is free.
void AccountManager::SaveDataButton() { StartRoutine(CheckUsernameDatabase(Text(usernameField))); }

void AccountManager::FormatString() {
  if (!usernameField || usernameField->text().empty()) return;
  // Formatting text that is already formatted changes nothing, so this can run after every edit.
  usernameField->SetTextWithoutNotify(FormatUsername(usernameField->text()));
}

void AccountManager::ClearLoginFeilds() {
  Clear(emailLoginField);
  Clear(passwordLoginField);
}

void AccountManager::ClearRegisterFeilds() {
  Clear(usernameRegisterField);
  Clear(emailRegisterField);
  Clear(passwordRegisterField);
  Clear(passwordRegisterVerifyField);
}

void AccountManager::GoToFriendsScene() {
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(8);
}

// Goes through sign-in, mail verification, device check and record load in that order. A refusal
// after the sign-in succeeded signs out again, so no half-accepted session is left. Because each
// wait spans frames, the connection is tested again after the device check and after the load.
engine::Routine AccountManager::Login(std::string _email, std::string _password) {
  CloudClient* cloud = Cloud();
  CloudController* controller = CloudController::i.get();
  if (!cloud || !controller) co_return;
  // The previous account is signed out before the new sign-in is asked for, so the sign-out
  // cannot end the new session.
  cloud->SignOut();
  const auto signIn = cloud->SignInWithEmailAndPassword(_email, _password);
  // Emptied before the first wait; nothing below needs the password again.
  _password.clear();
  Panel(&UIManager::LoadingScreen);
  // Keeps the loading panel up for at least a second, even when the answer comes sooner.
  co_await engine::WaitSeconds(1.f);
  co_await engine::WaitForTask(signIn);
  // Restored before the result is looked at, so the exits below do not leave the loading panel
  // standing.
  Panel(&UIManager::LoginScreen);
  if (signIn->IsFaulted()) {
    Warn(LoginMessage(signIn->error(), false));
    co_return;
  }
  if (!signIn->result().emailVerified) {
    // A new mail (the server sends at most one per account every 10 minutes), and no session:
    // an unverified account never loads or writes a record.
    cloud->SendEmailVerification();
    cloud->SignOut();
    Warn("Email not verified. Please check your email.");
    co_return;
  }
  Panel(&UIManager::LoadingScreen);
  // Shared between this routine and the callback, so the flag stays valid for whichever of them
  // lives longer. It starts as false: a check that ends without answering counts as not logged in
  // elsewhere.
  auto logged = std::make_shared<bool>(false);
  // Routines are started, then awaited by their handle: temporaries with destructors inside a
  // co_await expression are not handled safely by every compiler.
  std::function<void(bool)> answer = [logged](bool value) { *logged = value; };
  const engine::RoutineHandle check = StartRoutine(controller->CheckIfLogged(std::move(answer)));
  co_await check;
  Panel(&UIManager::LoginScreen);
  if (*logged) {
    Warn(
        "Your account is currently logged onto another device. Please log out of the other device,\nwait a minute and "
        "try again.");
    cloud->SignOut();
    co_return;
  }
  if (!controller->IsConnected()) co_return;  // signed out meanwhile
  engine::Log::Info("User signed in successfully: " +
                    (SystemManager::i ? SystemManager::i->qvPlayer.username.value_or("") : std::string()) + " (" +
                    signIn->result().email + ")");
  Confirm("");
  ClearLoginFeilds();
  ClearRegisterFeilds();
  controller->StartRoutine(controller->RememberSignIn(_email));
  Panel(&UIManager::LoadingScreen);
  // On the controller: the load outlives this scene.
  const engine::RoutineHandle load = controller->StartRoutine(controller->LoadUserData());
  co_await load;
  if (!controller->IsConnected()) co_return;
  // Comes after the load and the repeated connection test, so the updates do not start for a
  // session that ended during the load.
  controller->StartUpdateCorroutines();
  // An absent name and an empty one are treated alike: the player goes to the panel where a name
  // is claimed.
  if (!SystemManager::i || SystemManager::i->qvPlayer.username.value_or("").empty())
    Panel(&UIManager::UserDataScreen);
  else
    Panel(&UIManager::FinalScreen);
}

// Creates the account, sends the verification mail and ends at the login panel without a session.
// The player enters through Login once the mail is confirmed; the user name is claimed after that,
// not here.
engine::Routine AccountManager::Register(std::string _email, std::string _password) {
  CloudClient* cloud = Cloud();
  if (!cloud) co_return;
  // Compared before anything is sent, so a mismatch creates no account and leaves the current
  // session alone.
  if (Text(passwordRegisterField) != Text(passwordRegisterVerifyField)) {
    Warn("Password Does Not Match!");
    co_return;
  }
  cloud->SignOut();
  const auto create = cloud->CreateUserWithEmailAndPassword(_email, _password);
  _password.clear();
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(create);
  Panel(&UIManager::RegisterScreen);
  if (create->IsFaulted()) {
    Warn(RegisterMessage(create->error()));
    co_return;
  }
  // Awaited, unlike the repeated mail in Login, because the confirmation below may appear only if
  // the mail was accepted.
  const auto mail = cloud->SendEmailVerification();
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(mail);
  Panel(&UIManager::RegisterScreen);
  if (mail->IsFaulted()) {
    cloud->SignOut();  // an unverified account never stays signed in
    Warn("email sent Failed!");
    co_return;
  }
  Confirm("Please check your email (+SPAM) and click the link to complete your registration.");
  cloud->SignOut();
  Panel(&UIManager::LoginScreen);
  ClearRegisterFeilds();
  ClearLoginFeilds();
}

// Needs no session and leaves an existing one as it is. After a failure the reset panel stays open
// for another try.
engine::Routine AccountManager::ResetPassword(std::string _email) {
  CloudClient* cloud = Cloud();
  if (!cloud) co_return;
  const auto reset = cloud->SendPasswordResetEmail(_email);
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(reset);
  Panel(&UIManager::ResetPasswordScreen);
  if (reset->IsFaulted()) {
    Warn(LoginMessage(reset->error(), true));
    co_return;
  }
  Confirm("Please check your email (+SPAM) and click the link to reset your password.");
  Panel(&UIManager::LoginScreen);
  ClearRegisterFeilds();
  ClearLoginFeilds();
}

// Looks the name up before claiming it, so a taken name is answered without a write. The lookup
// reserves nothing: another player can take the name between the read and the claim, and then the
// claim's own result decides.
engine::Routine AccountManager::CheckUsernameDatabase(std::string _username) {
  CloudClient* cloud = Cloud();
  CloudController* controller = CloudController::i.get();
  if (!cloud || !controller || !controller->IsConnected()) co_return;
  // The name becomes a path segment: only a name the rules accept is looked up.
  if (!IsUserName(_username)) {
    Warn("Invalid Username");
    co_return;
  }
  // The stored value is compared as JSON text, so the signed-in id is dumped to JSON as well: an
  // id abc is stored with its quotes and would not equal the bare id.
  const auto read = cloud->GetValue("usernames/" + _username);
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(read);
  Panel(&UIManager::UserDataScreen);
  if (read->IsFaulted()) co_return;
  // A claim of the player's own (left by a failed record write) is claimed again.
  if (read->result().exists && read->result().json != services::cloud::Json(controller->SignedInId()).dump()) {
    Warn("Username Taken");
    co_return;
  }
  const engine::RoutineHandle claim = StartRoutine(UpdateUsernameDatabase(_username));
  co_await claim;
}

// Makes two writes in a fixed order: the name's entry gets the player's id, then the player's
// record gets the name. This way the record does not show a name that was not won. If the second
// write fails, the claim stays, and saving the same name again passes the lookup.
engine::Routine AccountManager::UpdateUsernameDatabase(std::string _username) {
  CloudClient* cloud = Cloud();
  CloudController* controller = CloudController::i.get();
  if (!cloud || !controller || !controller->IsConnected()) co_return;
  // Taken once before the waits, so both writes concern the same account.
  const std::string uid = controller->SignedInId();
  // Create-only: of two players claiming one name at once, exactly one is accepted.
  const auto claim = cloud->SetRawJson("usernames/" + _username, services::cloud::Json(uid).dump());
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(claim);
  Panel(&UIManager::UserDataScreen);
  if (claim->IsFaulted()) {
    Warn("Username Taken");
    co_return;
  }
  const auto write = cloud->SetRawJson("users/" + uid + "/username", services::cloud::Json(_username).dump());
  Panel(&UIManager::LoadingScreen);
  co_await engine::WaitForTask(write);
  Panel(&UIManager::UserDataScreen);
  if (write->IsFaulted() || !SystemManager::i) co_return;
  // The local copy changes only after both writes were accepted, so it does not run ahead of the
  // cloud.
  SystemManager::i->qvPlayer.username = _username;
  Panel(&UIManager::FinalScreen);
}

// Unlike the sign-outs within Login and Register, this one also drops the remembered sign-in. The
// panel and fields are reset even when no controller or client exists.
void AccountManager::SignOutButton() {
  if (CloudController* controller = CloudController::i.get()) controller->ForgetSignIn();
  if (CloudClient* cloud = Cloud()) cloud->SignOut();
  Panel(&UIManager::LoginScreen);
  ClearRegisterFeilds();
  ClearLoginFeilds();
}

// The registered names are plain strings, separate from the C++ names: renaming a member leaves
// its registered name as it was.
ENGINE_REFLECT(AccountManager) {
  Field("emailLoginField", &AccountManager::emailLoginField);
  Field("passwordLoginField", &AccountManager::passwordLoginField);
  Field("warningLoginText", &AccountManager::warningLoginText);
  Field("confirmLoginText", &AccountManager::confirmLoginText);
  Field("usernameRegisterField", &AccountManager::usernameRegisterField);
  Field("emailRegisterField", &AccountManager::emailRegisterField);
  Field("passwordRegisterField", &AccountManager::passwordRegisterField);
  Field("passwordRegisterVerifyField", &AccountManager::passwordRegisterVerifyField);
  Field("warningRegisterText", &AccountManager::warningRegisterText);
  Field("emailResetPassField", &AccountManager::emailResetPassField);
  Field("warningResetPassText", &AccountManager::warningResetPassText);
  Field("usernameField", &AccountManager::usernameField);
  Field("xpField", &AccountManager::xpField);
  Field("killsField", &AccountManager::killsField);
  Field("deathsField", &AccountManager::deathsField);
  Field("scoreElement", &AccountManager::scoreElement);
  Field("scoreboardContent", &AccountManager::scoreboardContent);
  Method("LoginButton", &AccountManager::LoginButton);
  Method("RegisterButton", &AccountManager::RegisterButton);
  Method("ResetPasswordButton", &AccountManager::ResetPasswordButton);
  Method("SaveDataButton", &AccountManager::SaveDataButton);
  Method("FormatString", &AccountManager::FormatString);
  Method("SignOutButton", &AccountManager::SignOutButton);
  Method("GoToFriendsScene", &AccountManager::GoToFriendsScene);
  Method("ClearLoginFeilds", &AccountManager::ClearLoginFeilds);
  Method("ClearRegisterFeilds", &AccountManager::ClearRegisterFeilds);
  Method("QuestionLoad", &AccountManager::QuestionLoad);
}

}  // namespace vantor
