#pragma once

#include <QString>

class BoxSimulator;

// The simulated box's administrator password, off by default.
//
// GetAdminPasswordConfig answers {Enable, Tip}. CheckAdminPassword {Password} answers result 0 for
// the right password, else kWrongPassword with the tip ({Tip}). ChangeAdminPassword {Enable,
// OldPassword, NewPassword, Tip} switches it on, changes it or switches it off; while it is on,
// the old password must match (else kWrongAdminPassword with the tip). The password is kept only
// as a salted PBKDF2 digest: the box forgets the text it was given at once.
void InstallAdminPasswordBehaviour(BoxSimulator* box, QString* password, const QString& tip);

// Switches the password on with this text and tip; an empty password switches it off.
void SetAdminPassword(BoxSimulator* box, const QString& password, const QString& tip);
bool AdminPasswordEnabled(BoxSimulator* box);
// The stored salt and digest, one after the other (what the box keeps; tests look for the text in it).
QByteArray AdminPasswordStore(BoxSimulator* box);

constexpr int kWrongAdminPassword = 1;
