#pragma once

#include "PendingWindowController.h"

// The sign-in screen, standing here until the sign-in item builds it.
class SignInWidget : public QWidget {
    Q_OBJECT
public:
    explicit SignInWidget(QWidget* parent = nullptr) : QWidget(parent) { setWindowTitle(QStringLiteral("Sign-in")); }
    void CloseMenuAndEditor() { ++m_menuClosed; }
    int MenuAndEditorClosed() const { return m_menuClosed; }

private:
    int m_menuClosed = 0;
};

// The sign-in controller, standing here until the sign-in item builds it.
class SignInWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    SignInWidgetController(QWidget* parent, QObject* owner) : PendingWindowController(QStringLiteral("Sign-in"), parent, owner) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new SignInWidget());
        return KRWidgetController::Widget();
    }
    SignInWidget* GetSignInWidget() { return static_cast<SignInWidget*>(Widget()); }
    void LoadSignIn() { Record(QStringLiteral("LoadSignIn")); }
};
