#pragma once

#include "core/table/ContentLibrary.h"
#include "gui/shell/TBaseDlg.h"

#include <optional>

class QTableWidget;

namespace tessel {

class Prompter;

/**
 * "工程信息": the project-information library as a flat list of field name ("编码") and default
 * value ("名称", a drop-down of the field's options). Closing the dialog in any way stores every
 * row in list order; after an import the list replaces the library's fields. Import is all or
 * nothing: a file that cannot be read leaves the list as it was.
 */
class TProjectInfoDlg : public TBaseDlg
{
    Q_OBJECT
public:
    static inline const QString Note =
        QStringLiteral("注：此处填写工程基本信息，在表格中会多处用到，请认真填写。");

    TProjectInfoDlg(ContentLibrary &library, Prompter &prompter, QWidget *parent = nullptr);
    const QList<ProjectField> &fields() const { return m_fields; }
    QTableWidget *table() const { return m_table; }
    int focusedRow() const;
    void setFocusedRow(int row);

    void addField();
    void removeField();
    void move(int by);
    void editOptions();
    void setValue(int row, const QString &value);
    // "导出" and "导入" on a chosen file; false when nothing was written or read.
    bool exportTo(const QString &path);
    bool importFrom(const QString &path);

    void done(int result) override;

    struct Picked
    {
        QString id;
        QString name;
    };
    static std::optional<Picked> pick(QWidget *parent, ContentLibrary &library, Prompter &prompter);

private:
    void fill();

    ContentLibrary &m_library;
    Prompter &m_prompter;
    QList<ProjectField> m_fields;
    bool m_imported = false;
    bool m_filling = false;
    QTableWidget *m_table = nullptr;
};

} // namespace tessel
