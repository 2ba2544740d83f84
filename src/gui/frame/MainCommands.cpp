/*
 * Registers every main-window command as a named QAction and lays the commands out on the ribbon.
 * The constructor creates the actions through add, which files each one under its object name,
 * gives it a tile glyph and leaves it disabled. It then sets the usual shortcuts, the two party
 * switches and the font, search, menu and line-width widgets. Other handlers look actions up by
 * name through action. build must come after construction, since it only places the already
 * created actions and widgets into tabs, groups, drop-downs and the application menu, and one
 * action may sit in several places.
 */
#include "gui/frame/MainCommands.h"

#include "gui/shell/RibbonApplicationMenu.h"
#include "gui/shell/RibbonBar.h"
#include "gui/shell/RibbonGroup.h"
#include "gui/shell/ShellPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace tessel {

namespace {

// Each tab caption is stored as an action's "category" property and is also passed to
// RibbonBar::addTab in build, so both uses share the one string.
const QString FileTab = QStringLiteral("文件");
const QString HomeTab = QStringLiteral("开始");
const QString ToolsTab = QStringLiteral("工具");
const QString LibraryTab = QStringLiteral("引用信息库");
const QString StandardsTab = QStringLiteral("国家规范");
const QString WindowTab = QStringLiteral("窗口");
const QString SmartTab = QStringLiteral("智慧Wendle");
const QString HelpTab = QStringLiteral("帮助");

// The glyph on a command's tile: the first character of its caption, two for short captions
// that share a first character with their neighbours.
QString glyphOf(const QString &caption)
{
    // Captions listed here get a fixed glyph instead of their first character: the font styles use
    // a Latin letter, and both centring captions map to the same "中".
    static const QHash<QString, QString> special = {
        {QStringLiteral("粗体"), QStringLiteral("B")},
        {QStringLiteral("斜体"), QStringLiteral("I")},
        {QStringLiteral("下划线"), QStringLiteral("U")},
        {QStringLiteral("删除线"), QStringLiteral("S")},
        {QStringLiteral("水平居左"), QStringLiteral("左")},
        {QStringLiteral("水平居中"), QStringLiteral("中")},
        {QStringLiteral("水平居右"), QStringLiteral("右")},
        {QStringLiteral("垂直居上"), QStringLiteral("上")},
        {QStringLiteral("垂直居中"), QStringLiteral("中")},
        {QStringLiteral("垂直居下"), QStringLiteral("下")},
    };
    // A caption must match a key exactly; a caption with extra text falls back to its first
    // character.
    if (special.contains(caption))
        return special.value(caption);
    // Every other caption uses its first character, so "画网格线" gets "画" and "△" stays "△"; an empty
    // caption yields an empty glyph.
    return caption.left(1);
}

} // namespace

// The actions are parented to the owner widget, not to this object, and are created in the order
// below, which is also the order of m_actions.
MainCommands::MainCommands(QWidget *owner) : QObject(owner), m_owner(owner)
{
    // File
    add(QStringLiteral("actFile_Create"), QStringLiteral("新建工程"), FileTab);
    add(QStringLiteral("actFile_Open"), QStringLiteral("打开工程"), FileTab);
    add(QStringLiteral("act_ImportCJZL"), QStringLiteral("导入创佳资料文件"), FileTab);
    add(QStringLiteral("actFile_ProjectInfo"), QStringLiteral("工程信息"), FileTab);
    add(QStringLiteral("act_Close"), QStringLiteral("退出系统"), FileTab);
    add(QStringLiteral("actFile_Save"), QStringLiteral("保存"), FileTab);
    add(QStringLiteral("actProject_SaveAs"), QStringLiteral("另存为"), FileTab);
    add(QStringLiteral("actProject_Close"), QStringLiteral("关闭工程"), FileTab);
    // Home: font
    add(QStringLiteral("act_DrawDelLine"), QStringLiteral("删除线"), HomeTab);
    add(QStringLiteral("actFont_Italic"), QStringLiteral("斜体"), HomeTab);
    add(QStringLiteral("actFont_UnderLine"), QStringLiteral("下划线"), HomeTab);
    add(QStringLiteral("actFont_Bold"), QStringLiteral("粗体"), HomeTab);
    add(QStringLiteral("actAlign_Left"), QStringLiteral("水平居左"), HomeTab);
    add(QStringLiteral("actAlign_Center"), QStringLiteral("水平居中"), HomeTab);
    add(QStringLiteral("actAlign_Right"), QStringLiteral("水平居右"), HomeTab);
    add(QStringLiteral("actAlign_VTop"), QStringLiteral("垂直居上"), HomeTab);
    add(QStringLiteral("actAlign_VCenter"), QStringLiteral("垂直居中"), HomeTab);
    add(QStringLiteral("actAlign_VBottom"), QStringLiteral("垂直居下"), HomeTab);
    // Home: table
    add(QStringLiteral("actDraw_GridLine"), QStringLiteral("画网格线"), HomeTab);
    add(QStringLiteral("actDraw_BoxLine"), QStringLiteral("画框线"), HomeTab);
    add(QStringLiteral("actDraw_LeftLine"), QStringLiteral("画左边线"), HomeTab);
    add(QStringLiteral("actDraw_RightLine"), QStringLiteral("画右边线"), HomeTab);
    add(QStringLiteral("actDraw_TopLine"), QStringLiteral("画上边线"), HomeTab);
    add(QStringLiteral("actDraw_BottomLine"), QStringLiteral("画下边线"), HomeTab);
    add(QStringLiteral("actDraw_ItalicLine"), QStringLiteral("画正斜线"), HomeTab);
    add(QStringLiteral("actDraw_UnItalicLine"), QStringLiteral("画反斜线"), HomeTab);
    add(QStringLiteral("actClear_GridLine"), QStringLiteral("抹网格线"), HomeTab);
    add(QStringLiteral("actClear_BoxLine"), QStringLiteral("抹框线"), HomeTab);
    add(QStringLiteral("actClear_LeftLine"), QStringLiteral("抹左边线"), HomeTab);
    add(QStringLiteral("actClear_RightLine"), QStringLiteral("抹右边线"), HomeTab);
    add(QStringLiteral("actClear_TopLine"), QStringLiteral("抹上边线"), HomeTab);
    add(QStringLiteral("actClear_BottomLine"), QStringLiteral("抹下边线"), HomeTab);
    add(QStringLiteral("actClear_ItalicLine"), QStringLiteral("抹正斜线"), HomeTab);
    add(QStringLiteral("actClear_UnItalicLine"), QStringLiteral("抹反斜线"), HomeTab);
    add(QStringLiteral("actFile_Preview"), QStringLiteral("预览"), HomeTab);
    add(QStringLiteral("actFile_Print"), QStringLiteral("打印"), HomeTab);
    add(QStringLiteral("actFile_BatchPrint"), QStringLiteral("批量打印"), HomeTab);
    // The hint replaces the caption as status tip and tooltip; the caption stays the tile's text.
    add(QStringLiteral("actFile_Archive"), QStringLiteral("组卷归档"), HomeTab,
        QStringLiteral("把工程的表格编成案卷并生成归档文件"));
    add(QStringLiteral("actCell_Merge"), QStringLiteral("合并单元格"), HomeTab);
    add(QStringLiteral("actCell_UnMerge"), QStringLiteral("拆分单元格"), HomeTab);
    // Checkable commands keep an on/off state that their tile shows; the other add calls create
    // plain push commands.
    add(QStringLiteral("actCell_Wordwrap"), QStringLiteral("自动折行"), HomeTab)->setCheckable(true);
    add(QStringLiteral("act_CellAutoZoom"), QStringLiteral("自动缩放"), HomeTab,
        QStringLiteral("自动缩放填充"));
    add(QStringLiteral("actCell_Exp1"), QStringLiteral("公式"), HomeTab);
    add(QStringLiteral("actCell_Exp2"), QStringLiteral("填充公式"), HomeTab);
    add(QStringLiteral("actCell_ReadOnly"), QStringLiteral("只读"), HomeTab)->setCheckable(true);
    add(QStringLiteral("actCell_Undo"), QStringLiteral("撤销"), HomeTab);
    add(QStringLiteral("actCell_ReDo"), QStringLiteral("重做"), HomeTab);
    add(QStringLiteral("actHPrint"), QStringLiteral("横向"), HomeTab);
    add(QStringLiteral("actVPrint"), QStringLiteral("纵向"), HomeTab);
    add(QStringLiteral("actFont_Del"), QStringLiteral("画删除线"), HomeTab);
    add(QStringLiteral("act_DelLine"), QStringLiteral("抹删除线"), HomeTab);
    add(QStringLiteral("actPageDis"), QStringLiteral("页边距"), HomeTab);
    add(QStringLiteral("act_CellAutoBh"), QStringLiteral("自动生成编号"), HomeTab)->setCheckable(true);
    add(QStringLiteral("actProject_Specialsymbols"), QStringLiteral("特符"), HomeTab);
    add(QStringLiteral("actProject_triangle"), QStringLiteral("△"), HomeTab);
    add(QStringLiteral("actProject_Rectange"), QStringLiteral("□"), HomeTab);
    add(QStringLiteral("actProject_Circle"), QStringLiteral("○"), HomeTab);
    // Home: functions and template maintenance
    add(QStringLiteral("actProject_SGJLRandomData"), QStringLiteral("生成学习数据"), HomeTab);
    add(QStringLiteral("actProject_AutoData"), QStringLiteral("学习数据设置"), HomeTab);
    // The two party switches are separate checkable actions in no action group, so both may be on,
    // or both off, at the same time.
    add(QStringLiteral("actGSGDWSet"), QStringLiteral("施工单位"), HomeTab)->setCheckable(true);
    add(QStringLiteral("actGJLDWSet"), QStringLiteral("监理单位"), HomeTab)->setCheckable(true);
    add(QStringLiteral("actProject_PDCell"), QStringLiteral("表格评定"), HomeTab);
    add(QStringLiteral("actHutCal"), QStringLiteral("混凝土评定"), HomeTab);
    add(QStringLiteral("actCutScreen"), QStringLiteral("截图"), HomeTab);
    add(QStringLiteral("actProject_CellBhSet"), QStringLiteral("编号设置"), HomeTab);
    add(QStringLiteral("act_FileBack"), QStringLiteral("工程备份"), HomeTab);
    add(QStringLiteral("actProject_ClearCell"), QStringLiteral("重填表格"), HomeTab);
    add(QStringLiteral("actProject_FillCell"), QStringLiteral("编制说明"), HomeTab);
    add(QStringLiteral("act_FXPDSet"), QStringLiteral("分项评定设置"), HomeTab);
    add(QStringLiteral("act_FbStatSet"), QStringLiteral("分部（子分部）统计设置"), HomeTab);
    add(QStringLiteral("actPrj_BybSet"), QStringLiteral("报验表设置"), HomeTab);
    add(QStringLiteral("actPrjClear"), QStringLiteral("批量清除图片"), HomeTab);
    // Tools
    add(QStringLiteral("act_PaintSeal"), QStringLiteral("电子签章制作"), ToolsTab);
    add(QStringLiteral("act_Signature"), QStringLiteral("电子印章管理"), ToolsTab);
    add(QStringLiteral("act_Barometer"), QStringLiteral("晴雨表"), ToolsTab);
    add(QStringLiteral("act_SGDiary"), QStringLiteral("施工日志"), ToolsTab);
    add(QStringLiteral("act_MainShortCut"), QStringLiteral("主窗口快捷键"), ToolsTab);
    add(QStringLiteral("act_ZlInfoShortCut"), QStringLiteral("项目结构快捷键"), ToolsTab);
    add(QStringLiteral("act_EdtCellShortCut"), QStringLiteral("表格编辑快捷键"), ToolsTab);
    // Libraries
    add(QStringLiteral("actSys_PrjInfo"), QStringLiteral("工程信息"), LibraryTab);
    add(QStringLiteral("actSys_GenInfo"), QStringLiteral("通用信息"), LibraryTab);
    add(QStringLiteral("actSys_SysInfo"), QStringLiteral("系统信息"), LibraryTab);
    add(QStringLiteral("actSys_RelNote"), QStringLiteral("相关条文"), LibraryTab);
    add(QStringLiteral("actSys_Expertcomment"), QStringLiteral("专家评语"), LibraryTab);
    // Filed under the standards tab although listed with the library commands; build places it
    // next to the standards menu.
    add(QStringLiteral("act_TecFile"), QStringLiteral("技术交底"), StandardsTab);
    // Windows
    add(QStringLiteral("actWin_Cascade"), QStringLiteral("层叠"), WindowTab);
    add(QStringLiteral("actWin_HTile"), QStringLiteral("水平平铺"), WindowTab);
    add(QStringLiteral("actWin_VTile"), QStringLiteral("竖直平铺"), WindowTab);
    add(QStringLiteral("actWin_Pre"), QStringLiteral("前一个窗口"), WindowTab);
    add(QStringLiteral("actWin_Next"), QStringLiteral("下一个窗口"), WindowTab);
    // Online and help
    add(QStringLiteral("act_KnowLib"), QStringLiteral("知识库"), SmartTab);
    add(QStringLiteral("act_QA"), QStringLiteral("你问我答"), SmartTab);
    add(QStringLiteral("act_Search"), QStringLiteral("智慧搜索"), SmartTab);
    add(QStringLiteral("act_HelpFile"), QStringLiteral("帮助手册"), HelpTab);
    add(QStringLiteral("act_Videoteaching"), QStringLiteral("视频教程"), HelpTab);
    add(QStringLiteral("act_UpdateSoft"), QStringLiteral("在线升级"), HelpTab);
    add(QStringLiteral("act_About"), QStringLiteral("关于软件"), HelpTab);

    // The usual keys; hotkey.xml may set others.
    const struct
    {
        const char16_t *name;
        QKeySequence::StandardKey key;
    } usual[] = {{u"actFile_Save", QKeySequence::Save},
                 {u"actFile_Open", QKeySequence::Open},
                 {u"actFile_Create", QKeySequence::New},
                 {u"actFile_Print", QKeySequence::Print},
                 {u"actCell_Undo", QKeySequence::Undo}};
    // Each name here must be one added above, because action returns null for a name it does not
    // know and the result is used at once.
    for (const auto &u : usual)
        action(QString::fromUtf16(u.name))->setShortcut(QKeySequence(u.key));
    // Ctrl+Y, as users of office programs know it (the platform's redo key may be another).
    action(QStringLiteral("actCell_ReDo"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

    // Starts with construction on and supervision off, the defaults a new project window gets; the
    // icons show the same state, and setChecked alone leaves an icon unchanged.
    action(QStringLiteral("actGSGDWSet"))->setChecked(true);
    action(QStringLiteral("actGSGDWSet"))->setIcon(ShellPictures::switchIcon(true));
    action(QStringLiteral("actGJLDWSet"))->setIcon(ShellPictures::switchIcon(false));

    // The font widgets are children of the owner and appear in the ribbon only once build places
    // them in the font group; the font name list starts empty.
    m_fontName = new QComboBox(owner);
    m_fontName->setObjectName(QStringLiteral("FontNameCombo"));
    m_fontName->setEditable(true);
    m_fontName->setMinimumWidth(150);
    m_fontName->setToolTip(QStringLiteral("字体"));
    m_fontSize = new QComboBox(owner);
    m_fontSize->setObjectName(QStringLiteral("FontSizeCombo"));
    m_fontSize->setEditable(true);
    m_fontSize->addItems(fontSizes());
    // The size box starts at "10", one of the fontSizes entries; being editable, it also takes
    // sizes that are not on the list.
    m_fontSize->setCurrentText(QStringLiteral("10"));
    m_fontSize->setMinimumWidth(70);
    m_fontSize->setToolTip(QStringLiteral("字号"));
    // The search box is a child of the owner and reaches the ribbon only through build, next to
    // the search command.
    m_search = new QLineEdit(owner);
    m_search->setObjectName(QStringLiteral("SearchBox"));
    m_search->setMinimumWidth(200);

    // Both menus start empty here; build hangs the history menu on the application menu and the
    // standards menu on its own tab.
    m_historyMenu = new QMenu(QStringLiteral("历史工程"), owner);
    m_historyMenu->setObjectName(QStringLiteral("HistoryMenu"));
    m_standardsMenu = new QMenu(QStringLiteral("国家规范"), owner);
    m_standardsMenu->setObjectName(QStringLiteral("StandardsMenu"));

    // A QActionGroup is exclusive by default, so at most one line width can be checked; none is
    // checked here.
    auto *widths = new QActionGroup(this);
    const QStringList widthCaptions = {QStringLiteral("细"), QStringLiteral("粗"), QStringLiteral("加粗"),
                                       QStringLiteral("特粗")};
    for (int i = 0; i < widthCaptions.size(); ++i) {
        auto *width = new QAction(widthCaptions.at(i), widths);
        // Widths are numbered from one: index 0 gives object name LineWidth1 and data 1, index 3
        // gives LineWidth4 and data 4, and the same number is the icon's glyph.
        width->setObjectName(QStringLiteral("LineWidth%1").arg(i + 1));
        width->setData(i + 1);
        width->setCheckable(true);
        width->setIcon(ShellPictures::commandIcon(QString::number(i + 1), QStringLiteral("线宽")));
        m_lineWidths << width;
    }
}

// The offered sizes as strings in ascending order, 28 entries from 5 to 2000.
QStringList MainCommands::fontSizes()
{
    return {QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("7"),    QStringLiteral("8"),
            QStringLiteral("9"),   QStringLiteral("10"),  QStringLiteral("11"),   QStringLiteral("12"),
            QStringLiteral("14"),  QStringLiteral("16"),  QStringLiteral("18"),   QStringLiteral("20"),
            QStringLiteral("22"),  QStringLiteral("24"),  QStringLiteral("26"),   QStringLiteral("28"),
            QStringLiteral("30"),  QStringLiteral("36"),  QStringLiteral("42"),   QStringLiteral("48"),
            QStringLiteral("72"),  QStringLiteral("100"), QStringLiteral("150"),  QStringLiteral("300"),
            QStringLiteral("500"), QStringLiteral("800"), QStringLiteral("1200"), QStringLiteral("2000")};
}

// Creates one command. The object name is the lookup key, the category records its tab, and the
// icon combines the glyph with the name. Adding a name twice would leave both actions in m_actions
// while m_byName keeps only the later one.
QAction *MainCommands::add(const QString &name, const QString &caption, const QString &category,
                           const QString &hint)
{
    auto *a = new QAction(caption, m_owner);
    a->setObjectName(name);
    // An empty hint means the caption serves as both status tip and tooltip.
    a->setStatusTip(hint.isEmpty() ? caption : hint);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setProperty("category", category);
    a->setIcon(ShellPictures::commandIcon(glyphOf(caption), name));
    // Every command starts disabled until some handler enables it.
    a->setEnabled(false);
    // Adding the action to the owner widget lets its shortcut fire in the owner's window even
    // where no ribbon tile shows it.
    m_owner->addAction(a);
    m_actions << a;
    m_byName.insert(name, a);
    return a;
}

QAction *MainCommands::action(const QString &name) const
{
    // Returns null for a name that was never added.
    return m_byName.value(name);
}

// Builds a drop-down of named actions with a separator before each listed index. With {2, 6} over
// eight entries the menu reads grid, box | left, right, top, bottom | the two diagonals. The menu
// is owned by the owner widget.
QMenu *MainCommands::menuOf(const QStringList &names, const QList<int> &separatorsBefore)
{
    auto *menu = new QMenu(m_owner);
    for (int i = 0; i < names.size(); ++i) {
        if (separatorsBefore.contains(i))
            menu->addSeparator();
        menu->addAction(action(names.at(i)));
    }
    return menu;
}

void MainCommands::build(RibbonBar *ribbon)
{
    // Shorthand that looks up an action by a UTF-16 literal name.
    auto a = [this](const char16_t *name) { return action(QString::fromUtf16(name)); };

    // Tabs appear in the order added, and each addTab returns the index that addGroup needs for
    // that tab.
    const int file = ribbon->addTab(FileTab);
    RibbonGroup *project = ribbon->addGroup(file, QStringLiteral("工程"));
    project->addLarge(a(u"actFile_Create"));
    project->addLarge(a(u"actFile_Open"));
    project->addLarge(a(u"act_ImportCJZL"));
    project->addLarge(a(u"actFile_ProjectInfo"));
    ribbon->addGroup(file, QStringLiteral("系统"))->addLarge(a(u"act_Close"));

    const int home = ribbon->addTab(HomeTab);
    RibbonGroup *font = ribbon->addGroup(home, QStringLiteral("字体"));
    font->addSmallWidget(m_fontName);
    font->addSmallWidget(m_fontSize);
    // The font styles and alignments are icon-only tiles, so the glyph from glyphOf is all that
    // shows on them.
    for (const char16_t *name :
         {u"act_DrawDelLine", u"actFont_Italic", u"actFont_UnderLine", u"actFont_Bold", u"actAlign_Left",
          u"actAlign_Center", u"actAlign_Right", u"actAlign_VTop", u"actAlign_VCenter", u"actAlign_VBottom"})
        font->addIconOnly(a(name));

    RibbonGroup *table = ribbon->addGroup(home, QStringLiteral("Cell表格"));
    QMenu *draw = menuOf({QStringLiteral("actDraw_GridLine"), QStringLiteral("actDraw_BoxLine"),
                          QStringLiteral("actDraw_LeftLine"), QStringLiteral("actDraw_RightLine"),
                          QStringLiteral("actDraw_TopLine"), QStringLiteral("actDraw_BottomLine"),
                          QStringLiteral("actDraw_ItalicLine"), QStringLiteral("actDraw_UnItalicLine")},
                         {2, 6});
    QMenu *clear = menuOf({QStringLiteral("actClear_GridLine"), QStringLiteral("actClear_BoxLine"),
                           QStringLiteral("actClear_LeftLine"), QStringLiteral("actClear_RightLine"),
                           QStringLiteral("actClear_TopLine"), QStringLiteral("actClear_BottomLine"),
                           QStringLiteral("actClear_ItalicLine"), QStringLiteral("actClear_UnItalicLine")},
                          {2, 6});
    // Drawn lines and cleared lines each get one large tile that borrows the box-line icon and
    // opens its eight-entry menu; the object names let other code find these buttons.
    table->addLargeMenu(QStringLiteral("画框线"), a(u"actDraw_BoxLine")->icon(), draw)
        ->setObjectName(QStringLiteral("DrawLineMenu"));
    table->addLargeMenu(QStringLiteral("抹框线"), a(u"actClear_BoxLine")->icon(), clear)
        ->setObjectName(QStringLiteral("ClearLineMenu"));
    table->addLarge(a(u"actFile_Preview"));
    // Print gets a drop-down whose only entry is batch print.
    table->addLarge(a(u"actFile_Print"), menuOf({QStringLiteral("actFile_BatchPrint")}));
    table->addLarge(a(u"actFile_Archive"));
    for (const char16_t *name :
         {u"actCell_Merge", u"actCell_UnMerge", u"actCell_Wordwrap", u"act_CellAutoZoom", u"actCell_Exp1",
          u"actCell_Exp2", u"actCell_ReadOnly", u"actCell_Undo", u"actCell_ReDo", u"actHPrint", u"actVPrint"})
        table->addSmall(a(name));
    // The strike menu holds the draw and clear strike commands, then a submenu of the four line
    // widths, in which the exclusive group keeps at most one width checked.
    QMenu *strike = menuOf({QStringLiteral("actFont_Del"), QStringLiteral("act_DelLine")});
    strike->addSeparator();
    // The submenu caption starts at the thinnest width, though no width action is checked yet.
    QMenu *gallery = strike->addMenu(QStringLiteral("线宽：细"));
    gallery->setObjectName(QStringLiteral("LineWidthGallery"));
    for (QAction *width : std::as_const(m_lineWidths))
        gallery->addAction(width);
    // The tile that opens the strike menu is kept in m_lineWidthButton, so other code can reach it
    // after build.
    m_lineWidthButton = table->addSmallMenu(QStringLiteral("画线"), a(u"actFont_Del")->icon(), strike);
    m_lineWidthButton->setObjectName(QStringLiteral("StrikeLineMenu"));
    table->addSmall(a(u"actPageDis"));
    table->addSmall(a(u"act_CellAutoBh"));
    table->addSmall(a(u"actProject_Specialsymbols"));
    QMenu *symbols = menuOf({QStringLiteral("actProject_triangle"), QStringLiteral("actProject_Rectange"),
                             QStringLiteral("actProject_Circle")});
    // The triangle command is both the button's own action and the first entry of its menu; the
    // tooltip is set after placing the action, so it replaces the action's tooltip on this button.
    QToolButton *symbolButton = table->addSmall(a(u"actProject_triangle"), symbols);
    symbolButton->setObjectName(QStringLiteral("SymbolPictureButton"));
    symbolButton->setToolTip(QStringLiteral("△图片"));

    RibbonGroup *functions = ribbon->addGroup(home, QStringLiteral("功能"));
    // The generate tile carries a drop-down with the learning-data settings and both party
    // switches.
    functions->addLarge(a(u"actProject_SGJLRandomData"),
                        menuOf({QStringLiteral("actProject_AutoData"), QStringLiteral("actGSGDWSet"),
                                QStringLiteral("actGJLDWSet")}));
    functions->addLarge(a(u"actProject_PDCell"));
    for (const char16_t *name : {u"actHutCal", u"actCutScreen", u"actProject_CellBhSet", u"act_FileBack",
                                 u"actProject_ClearCell", u"actProject_FillCell"})
        functions->addSmall(a(name));

    // The object name lets other code find this group of template-maintenance commands.
    RibbonGroup *development = ribbon->addGroup(home, QStringLiteral("二次开发"));
    development->setObjectName(QStringLiteral("DevelopmentGroup"));
    for (const char16_t *name : {u"act_FXPDSet", u"act_FbStatSet", u"actPrj_BybSet", u"actPrjClear"})
        development->addSmall(a(name));

    const int tools = ribbon->addTab(ToolsTab);
    RibbonGroup *toolGroup = ribbon->addGroup(tools, QStringLiteral("工具"));
    for (const char16_t *name : {u"act_PaintSeal", u"act_Signature", u"act_Barometer", u"act_SGDiary"})
        toolGroup->addLarge(a(name));
    // The shortcut-settings tile borrows the main-window shortcut icon and lists all three
    // shortcut editors.
    toolGroup->addLargeMenu(QStringLiteral("快捷键设置"), a(u"act_MainShortCut")->icon(),
                            menuOf({QStringLiteral("act_MainShortCut"), QStringLiteral("act_ZlInfoShortCut"),
                                    QStringLiteral("act_EdtCellShortCut")}));

    const int library = ribbon->addTab(LibraryTab);
    RibbonGroup *libraryGroup = ribbon->addGroup(library, QStringLiteral("信息库"));
    for (const char16_t *name : {u"actSys_PrjInfo", u"actSys_GenInfo", u"actSys_SysInfo", u"actSys_RelNote",
                                 u"actSys_Expertcomment"})
        libraryGroup->addLarge(a(name));

    const int standards = ribbon->addTab(StandardsTab);
    RibbonGroup *standardsGroup = ribbon->addGroup(standards, QStringLiteral("国家规范"));
    // The tile opens the standards menu member created in the constructor, so entries later added
    // to that menu show here; its icon is drawn from the glyph "规".
    standardsGroup->addLargeMenu(QStringLiteral("国家规范"),
                                 ShellPictures::commandIcon(QStringLiteral("规"), StandardsTab),
                                 m_standardsMenu);
    standardsGroup->addLarge(a(u"act_TecFile"));

    const int windows = ribbon->addTab(WindowTab);
    RibbonGroup *windowGroup = ribbon->addGroup(windows, QStringLiteral("窗口"));
    for (const char16_t *name :
         {u"actWin_Cascade", u"actWin_HTile", u"actWin_VTile", u"actWin_Pre", u"actWin_Next"})
        windowGroup->addLarge(a(name));

    const int smart = ribbon->addTab(SmartTab);
    RibbonGroup *smartGroup = ribbon->addGroup(smart, QStringLiteral("智慧Wendle"));
    smartGroup->addLarge(a(u"act_KnowLib"));
    smartGroup->addLarge(a(u"act_QA"));
    RibbonGroup *search = ribbon->addGroup(smart, QStringLiteral("智慧搜索"));
    search->addSmallWidget(m_search);
    search->addSmall(a(u"act_Search"));

    const int help = ribbon->addTab(HelpTab);
    RibbonGroup *helpGroup = ribbon->addGroup(help, QStringLiteral("帮助"));
    for (const char16_t *name : {u"act_HelpFile", u"act_UpdateSoft", u"act_About"})
        helpGroup->addLarge(a(name));

    // The application menu holds the create, save, save-as and close commands plus the history
    // submenu. The actions are shared objects, so enabling or disabling one affects every place it
    // appears.
    m_appMenu = new RibbonApplicationMenu(QStringLiteral("历史文件"), m_owner);
    m_appMenu->addCommand(a(u"actFile_Create"));
    m_appMenu->addCommand(a(u"actFile_Save"));
    m_appMenu->addCommand(a(u"actProject_SaveAs"));
    m_appMenu->addCommand(a(u"actProject_Close"));
    m_appMenu->addSubmenu(QStringLiteral("历史工程"), m_historyMenu);
    ribbon->setApplicationMenu(ShellPictures::appIcon(), m_appMenu);
    // Save also goes on the quick access bar as the same action, so its enabled state and shortcut
    // stay shared with the application menu.
    ribbon->addQuickAccess(a(u"actFile_Save"));
}

} // namespace tessel
