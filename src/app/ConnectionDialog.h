#pragma once
#include <QDialog>

class QLineEdit;

// 连接设置: the connection string of the database server this desk uses (no
// password: libpq reads it from ~/.pgpass), with 测试连接. Saving an empty
// string puts the desk back on its own file.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget* parent = nullptr);

public Q_SLOTS:
    void testConnection();
    void save();

private:
    QLineEdit* txtLianJie;
};
