#pragma once

#include "core/evaluation/SubItemSettings.h"
#include "gui/shell/TBaseDlg.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "分项评定设置": where the sub-item evaluation writes into the project's sub-item record. A tool
 * window that stays on top and is not modal, one for the whole program; opening it again moves it
 * to another project or template node. Rows are typed as numbers, columns as letters. 保存 stores
 * the project's settings row, 确定 also makes the remembered template node the sub-item record
 * template and closes, 删除 deletes the row, 退出 closes. Under evaluation method 1 the conclusion
 * fields read as one column and a row per party.
 */
class TFxPDSetDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // The window (created on first use) loaded for the template node and shown.
    static TFxPDSetDlg *showFor(QWidget *parent, DbConnection &db, const QString &templateId, int method,
                                Prompter &prompter);
    // The open window, if any.
    static TFxPDSetDlg *current();

    // A field by its column name in zl_PdInfoSet ("pise_StartRow" ...).
    QLineEdit *field(const QString &column) const { return m_fields.value(column); }
    QLabel *label(const QString &column) const { return m_labels.value(column); }
    QString templateId() const { return m_templateId; }

    // The buttons' work; false when nothing was stored (the user was told why).
    bool save();
    bool confirm();
    bool remove();

private:
    // 保存 (mark false) and 确定 (mark true: the template becomes the record template).
    bool store(bool mark);
    TFxPDSetDlg(QWidget *parent, Prompter &prompter);
    void load(DbConnection &db, const QString &templateId, int method);
    void showLayout(const SubItemLayout &layout);
    // The fields as a layout; nothing after telling the user which column field is no column.
    std::optional<SubItemLayout> typedLayout();
    bool writable();
    // The field takes letters (a column) rather than a number (a row) under the method in force.
    bool holdsColumn(const QString &column) const;

    Prompter &m_prompter;
    QPointer<DbConnection> m_db;
    QString m_templateId;
    int m_method = 0;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, QLabel *> m_labels;
};

} // namespace tessel
