#pragma once
// frm学生档案查询: the detailed query of the children's records. Nineteen
// tick boxes ckZiDuan(0…18), each before its field (txtInfo(0…11),
// cmbInfo(0…4), the date ranges DTPChuSheng(0,1) and DTPRuXue(0,1)); editing a
// text field ticks its box while it holds text, choosing an entry ticks its
// box. "确定(&O)" fills the children list with the matching rows and closes.
#include "ChildQuery.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;

class ChildQueryWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChildQueryWindow(QWidget* parent = nullptr);

    // The conditions of the ticked boxes, in tick-box order.
    QList<ChildQuery::Condition> tickedConditions() const;
    // The statement the ticked boxes make (empty when none contributes).
    db::Statement statement() const { return ChildQuery::statement(tickedConditions()); }

    // "确定(&O)".
    void runQuery();

private:
    struct Field {
        QCheckBox* tick = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* choice = nullptr;
        DateBox* first = nullptr;
        DateBox* last = nullptr;
        QString column;
    };
    void fillChoices();
    QList<Field> m_fields;
    QList<QComboBox*> m_choices;
};
