#pragma once
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// frmLogin: signs an operator in at start-up, and switches the operator from
// the main window.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Whether the factory password of the built-in account is still in use.
    bool factoryPasswordInUse() const { return m_factoryInUse; }
    // The hint text, naming the configured factory password.
    static QString hintText();
    static QString factoryPassword();

    // Reads the operators and the settings again (done on construction).
    void reload();

Q_SIGNALS:
    // A successful sign-in; Session::当前用户() already holds the name.
    void signedIn(const QString& user);

public Q_SLOTS:
    void login();
    // 连接设置…: the database server's connection, then the operators again.
    void editConnection();

private:
    void layoutControls();

    QLabel* m_banner;
    QComboBox* cmbUser;
    QLineEdit* txtPass;
    QLabel* lbTiShi;
    QFrame* iLine1;
    QPushButton* cmdLogin;
    QPushButton* cmdCancel;
    QLabel* lbShuJuKu;       // which database this desk is on
    QPushButton* cmdLianJie; // 连接设置…, shown when the server cannot be reached
    bool m_factoryInUse = false;
};
