#pragma once

#include <QLineEdit>

#include "CameraItem.h"
#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;
class KRWidget;

// Asks for a network camera's account and password. Ok stays disabled until both are given and
// the password is long enough; Ok reports onApply and leaves the box open for an error.
class CameraAuthWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum InputTag : uint { TAG_ACCOUNT = 0, TAG_PASSWORD = 1 };
    static constexpr int kMaxLength = 200;

    explicit CameraAuthWidget(QWidget* parent = nullptr);
    ~CameraAuthWidget() override;

    KRInput* AccountInput();
    KRInput* PasswordInput();
    QString AccountText();
    QString PasswordText();
    void SetPasswordError(QString text);
    CameraItem Camera() const { return m_camera; }
    void SetCamera(CameraItem camera) { m_camera = camera; }
    // Whether Ok may be pressed now.
    bool AcceptEnabled() const { return m_acceptEnabled; }

public slots:
    void UpdateAcceptButtonsStatus();

signals:
    void onApply();

protected:
    bool acceptIntercept() override;

private:
    KRInput* InputWithTag(uint tag) const;
    KRInput* CreateInput(uint tag, int captionId, QLineEdit::EchoMode echo);

    KRInputGroup* m_group = nullptr;
    KRWidget* m_body = nullptr;
    CameraItem m_camera;
    bool m_acceptEnabled = false;
};
