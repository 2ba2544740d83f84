#pragma once

#include <QDate>
#include <QString>

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "生成报验表": a report form (报验表) for a picked division, sub-division or sub-item, made from
 * the report-form template (main_Flag 3) with its cells filled as that template's settings row
 * says. The form becomes the last child of the focused template node, so its parent and its
 * position code agree. One transaction.
 */
class ReportFormGeneration
{
public:
    enum class Kind { Division, SubDivision, SubItem };

    static const QString NotSet; // 评验表未设置，请先设置评验表

    struct Result
    {
        bool done = false;
        QString error; // empty when the user was already told
        QString nodeId;
        QString nodeName;
    };

    // The catalog name followed by "分部", "子分部" or "分项".
    static QString pickedName(const QString &catalogName, Kind kind);
    // Kinds as users write them: "分部", "子分部", "分项"; nothing for another text.
    static bool kindFromText(const QString &text, Kind *kind);
    // The form's node name: "工程质量报验表" after the picked name under template type 2, else
    // "工程报验申请表".
    static QString nodeName(const QString &picked, int templateType);
    // The data cell's text: "工程" under template type 2, else "工程验收记录".
    static QString dataText(const QString &picked, int templateType);

    static Result run(DbConnection &db, const QString &picked, const QString &focusedId, int templateType,
                      Prompter &prompter, const QDate &today = QDate::currentDate());
};

} // namespace tessel
