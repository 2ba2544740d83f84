#pragma once

#include <QObject>

namespace tessel {

class TmainDlg;

/** The main window's "导入创佳资料文件": the import dialog, then the new project opened when asked. */
class ForeignImportHandler : public QObject
{
    Q_OBJECT
public:
    explicit ForeignImportHandler(TmainDlg &main);
    void importForeign();

private:
    TmainDlg &m_main;
};

} // namespace tessel
