/*
 * Lays out a report template into prepared pages. ReportEngine holds the template, named data
 * sources, print time, a name handler and a function registry, and prepare() hands them to a
 * ReportLayout that is built for one run and also serves as the expression context. run() first
 * compiles the template: it copies every band object into the output, loads pictures, compiles
 * text templates, keeps the first band of each type and pairs group footers with headers. It then
 * opens a page, walks master rows with their group breaks and detail rows, and ends with the
 * summary and the page footer. Texts that read TOTALPAGES# are evaluated again once the page count
 * is known, using the row positions, state and row lists saved when they were first placed.
 */
#include "reportengine.h"

#include "reportbuiltins.h"
#include "reportexpression.h"
#include "reportexpressioncontext.h"
#include "reportfunctionregistry.h"
#include "reporttexttemplate.h"
#include "reportvalue.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {
// Tolerance for comparing vertical positions in page units, so a band that ends exactly at the
// bottom limit still counts as fitting.
constexpr double Eps = 1e-6;
// Upper bound applied to an evaluated fixed-row count; fillCount clamps negative results to zero.
constexpr int MaxFillRows = 10000;

// Rows printed so far, by scope, for the aggregates of footers.
struct RowLists {
    // Master row indices in the order they were placed, across the whole report.
    std::vector<int> masterAll;
    // Every detail row placed so far; detailOfMaster is cleared at the start of each runDetail and
    // holds only the current master's details.
    std::vector<int> detailAll;
    std::vector<int> detailOfMaster;
    // Indexed by group number: rows placed since that group last opened. Detail rows are added
    // only while groups are open.
    std::vector<std::vector<int>> groupMaster;
    std::vector<std::vector<int>> groupDetail;
    // Cleared by beginPage, so these hold only the current page's rows.
    std::vector<int> pageMaster;
    std::vector<int> pageDetail;
};

// One bound data source: its name, the row that expressions currently read, and a cache from field
// name to column index that fieldValue fills on first lookup.
struct Slot {
    QString name;
    std::shared_ptr<const ReportDataSource> source;
    // -1 means no current row, and fieldValue then yields an empty value.
    int row = -1;
    QHash<QString, int> fields;
};

// The context expressions see: the band being placed, its group index (-1 outside group bands),
// the 1-based page number, LINE#, and whether the row is a blank filler.
struct EvalState {
    const ReportBand *band = nullptr;
    int group = -1;
    int page = 0;
    int line = 0;
    // While true, fieldValue and aggregate return empty, so filler rows show no data.
    bool blank = false;
};
} // namespace

// Layout state and expression context for a single prepare() call; it reads the engine's sources
// and settings through m_engine.
class ReportLayout : public ReportExpressionContext
{
public:
    // Band pointers taken in compile point into this template's bands, and place() derives a
    // band's index from its address within that vector.
    explicit ReportLayout(const ReportEngine &engine) : m_engine(engine), m_tpl(engine.m_tpl) {}

    // Meant to be called once: compile appends to the per-object vectors and nothing resets the
    // page state.
    PreparedReport run();

    QVariant fieldValue(const QString &source, const QString &field) override;
    QVariant nameValue(const QString &name) override;
    QVariant callFunction(const QString &name, const QVariantList &args) override;
    QVariant aggregate(const QString &function, const ReportExpression &argument, const QString &band) override;

private:
    // Snapshot for evaluating a TOTALPAGES# text again after layout: where the item lives (page
    // and item index), which object it is, the evaluation state and every slot's row. The row
    // lists are copied only when the text has an aggregate.
    struct Deferred {
        int page;
        size_t item;
        int object;
        EvalState state;
        std::vector<int> rows;
        std::optional<RowLists> lists;
    };

    void warn(const QString &text);
    void compile();
    Slot *slot(const QString &name);
    int slotIndex(const QString &name) const;
    // A negative slot index, as left by an unbound band, is ignored, so callers need no check.
    void setRow(int slotIdx, int row)
    {
        if (slotIdx >= 0)
            m_slots[slotIdx].row = row;
    }
    int fillCount(const ReportBand &band);
    QVariant evalExpression(const ReportExpression &e) { return e.evaluate(*this); }

    void beginPage();
    void endPage();
    // The current page's footer is placed before beginPage moves the output to a fresh page.
    void newPage()
    {
        endPage();
        beginPage();
    }
    // True once anything was placed below the headers. Because of this check, a band that doesn't
    // fit even an empty page is placed anyway and runs past m_bottom, and no empty page is left
    // behind.
    bool pageHasBody() const { return m_y > m_bodyTop + Eps; }
    // Example: m_y 250, height 20, m_bottom 267 gives 270 > 267, so a new page starts, provided
    // the body already has content.
    void ensureSpace(double height)
    {
        if (m_y + height > m_bottom + Eps && pageHasBody())
            newPage();
    }
    void place(const ReportBand &band, bool blank = false, int group = -1);
    void printBand(const ReportBand *band, int group = -1)
    {
        if (!band)
            return;
        ensureSpace(band->height);
        place(*band, false, group);
    }

    void runMaster();
    void runDetail();
    void openGroups(int from, int index);
    void closeGroups(int downTo);
    std::vector<int> detailRows();

    const ReportEngine &m_engine;
    const ReportTemplate &m_tpl;
    PreparedReport m_out;

    std::vector<Slot> m_slots;
    int m_masterSlot = -1;
    int m_detailSlot = -1;
    std::vector<int> m_bandBase;  // index of a band's first object in m_out.objects
    // Compiled text per object, indexed like m_out.objects; non-text objects get a
    // default-constructed template.
    std::vector<ReportTextTemplate> m_texts;
    // Per object: true when its text reads TOTALPAGES#, which makes place() record a Deferred for
    // each placement.
    std::vector<bool> m_deferText;

    // Only the first band of each type in the template is kept; later duplicates are ignored.
    const ReportBand *m_title = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_columnHeader = nullptr;
    const ReportBand *m_master = nullptr;
    const ReportBand *m_detail = nullptr;
    const ReportBand *m_detailFooter = nullptr;
    const ReportBand *m_masterFooter = nullptr;
    const ReportBand *m_summary = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    std::vector<const ReportBand *> m_groupHeaders;
    std::vector<const ReportBand *> m_groupFooters;  // parallel to m_groupHeaders (may be null)
    // Parsed condition per group header; m_groupValues holds the value each condition had when its
    // group last opened.
    std::vector<ReportExpression> m_groupConditions;
    std::vector<QVariant> m_groupValues;
    // False until the first master row opens the groups. It decides whether detail rows feed the
    // group lists and whether footers close at the end.
    bool m_groupsOpen = false;

    EvalState m_state;
    RowLists m_lists;
    // Rows placed on the current page, compared with the fixed-row counts; beginPage resets both.
    int m_masterOnPage = 0;
    int m_detailOnPage = 0;
    // Top of the next band in page units from the sheet edge, margins included.
    double m_y = 0;
    // m_bodyTop is m_y just after the page headers. m_bottom is where the page footer begins, or
    // the bottom margin when no footer prints.
    double m_bodyTop = 0;
    double m_bottom = 0;
    // Zero during layout, so TOTALPAGES# reads 0 on the first evaluation and the real count only
    // in the deferred pass.
    int m_totalPages = 0;
    std::vector<std::pair<size_t, size_t>> m_footerItems;  // per page: page footer's item range
    std::vector<Deferred> m_deferred;
    // Warning texts already reported, so each distinct message appears once in the output.
    QSet<QString> m_warned;
    // Print time is fixed once per run, so DATE, TIME and NOW agree on every page.
    QDateTime m_now;
};

void ReportLayout::warn(const QString &text)
{
    if (!m_warned.contains(text)) {
        m_warned.insert(text);
        m_out.warnings << text;
    }
}

// Case-insensitive linear search; the first matching name wins.
int ReportLayout::slotIndex(const QString &name) const
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Slot *ReportLayout::slot(const QString &name)
{
    const int i = slotIndex(name);
    return i < 0 ? nullptr : &m_slots[i];
}

// Must run before any page is placed: it fills m_bandBase and the per-object vectors (objects,
// images, texts, defer flags) that place() indexes, then resolves bands, group pairs and
// conditions, and binds the master and detail bands to slots.
void ReportLayout::compile()
{
    for (const auto &s : m_engine.m_sources) {
        Slot slot;
        slot.name = s.first;
        slot.source = s.second;
        // Each slot starts at its source's current row, so Range::Current bands and texts outside
        // data bands read that row.
        slot.row = s.second ? s.second->currentRow() : -1;
        m_slots.push_back(slot);
    }

    for (const ReportBand &band : m_tpl.bands) {
        // Objects are numbered across all bands in template order. The band's first number lets
        // place() map band.objects[i] to base + i.
        m_bandBase.push_back(int(m_out.objects.size()));
        for (const ReportObject &o : band.objects) {
            m_out.objects.push_back(o);
            // An image is pushed for every object, null for non-pictures, so m_out.images stays
            // parallel to m_out.objects.
            QImage image;
            if (o.kind == ReportObject::Kind::Picture) {
                // Embedded data takes precedence over a file name; relative file names resolve
                // against the engine's folder.
                if (!o.imageData.isEmpty())
                    image.loadFromData(o.imageData);
                else if (!o.imageFile.isEmpty())
                    image.load(QDir(m_engine.m_folder).absoluteFilePath(o.imageFile));
                // Warns only when a picture was named but failed to load; a picture with neither
                // data nor file stays null without a warning.
                if (image.isNull() && (!o.imageData.isEmpty() || !o.imageFile.isEmpty()))
                    warn(QStringLiteral("图片 %1 无法读取").arg(o.name));
            }
            m_out.images.push_back(image);
            ReportTextTemplate text;
            if (o.kind == ReportObject::Kind::Text) {
                text = ReportTextTemplate::compile(o.text, o.expressions);
                for (const QString &e : text.errors())
                    warn(QStringLiteral("%1：%2").arg(o.name, e));
            }
            m_deferText.push_back(text.usesName(QStringLiteral("TOTALPAGES#")));
            m_texts.push_back(std::move(text));
        }

        switch (band.type) {
        case ReportBand::Type::ReportTitle: if (!m_title) m_title = &band; break;
        case ReportBand::Type::PageHeader: if (!m_pageHeader) m_pageHeader = &band; break;
        case ReportBand::Type::ColumnHeader: if (!m_columnHeader) m_columnHeader = &band; break;
        case ReportBand::Type::MasterData: if (!m_master) m_master = &band; break;
        case ReportBand::Type::DetailData: if (!m_detail) m_detail = &band; break;
        case ReportBand::Type::DetailFooter: if (!m_detailFooter) m_detailFooter = &band; break;
        case ReportBand::Type::MasterFooter: if (!m_masterFooter) m_masterFooter = &band; break;
        case ReportBand::Type::ReportSummary: if (!m_summary) m_summary = &band; break;
        case ReportBand::Type::PageFooter: if (!m_pageFooter) m_pageFooter = &band; break;
        case ReportBand::Type::GroupHeader: m_groupHeaders.push_back(&band); break;
        // Group footers are paired with their headers after this loop.
        case ReportBand::Type::GroupFooter: break;
        }
    }

    // Footers name their header; the others pair from the innermost group outwards.
    m_groupFooters.assign(m_groupHeaders.size(), nullptr);
    // Example: with headers A and B, a footer naming A takes slot 0 and an unnamed footer then
    // takes slot 1, the innermost free one. A second unnamed footer finds no free slot and is not
    // used.
    std::vector<const ReportBand *> unnamed;
    for (const ReportBand &band : m_tpl.bands) {
        if (band.type != ReportBand::Type::GroupFooter)
            continue;
        bool matched = false;
        // A footer that names no header, or names one whose footer is already taken, falls through
        // to the unnamed list.
        for (size_t g = 0; g < m_groupHeaders.size() && !band.group.isEmpty(); ++g) {
            if (m_groupHeaders[g]->name.compare(band.group, Qt::CaseInsensitive) == 0 && !m_groupFooters[g]) {
                m_groupFooters[g] = &band;
                matched = true;
            }
        }
        if (!matched)
            unnamed.push_back(&band);
    }
    for (const ReportBand *band : unnamed) {
        for (int g = int(m_groupHeaders.size()) - 1; g >= 0; --g) {
            if (!m_groupFooters[g]) {
                m_groupFooters[g] = band;
                break;
            }
        }
    }
    // Invalid conditions are still stored, keeping m_groupConditions indexed like m_groupHeaders.
    for (const ReportBand *h : m_groupHeaders) {
        QString error;
        ReportExpression cond = ReportExpression::parse(h->condition, &error);
        if (!cond.isValid())
            warn(QStringLiteral("%1 的分组条件：%2").arg(h->name, error));
        m_groupConditions.push_back(cond);
    }
    // Group state is sized to the header count, so indexing by group number is valid everywhere.
    m_groupValues.assign(m_groupHeaders.size(), QVariant());
    m_lists.groupMaster.assign(m_groupHeaders.size(), {});
    m_lists.groupDetail.assign(m_groupHeaders.size(), {});

    // An unbound source leaves the slot at -1: runMaster then has no rows, and detailRows returns
    // none.
    if (m_master) {
        m_masterSlot = slotIndex(m_master->dataSource);
        if (m_masterSlot < 0)
            warn(QStringLiteral("%1 的数据源 %2 未绑定").arg(m_master->name, m_master->dataSource));
    }
    if (m_detail) {
        m_detailSlot = slotIndex(m_detail->dataSource);
        if (m_detailSlot < 0)
            warn(QStringLiteral("%1 的数据源 %2 未绑定").arg(m_detail->name, m_detail->dataSource));
    }
}

// Reads the band's fixed-row setting, optionally wrapped in brackets, as an expression evaluated
// with that band as the current band. Example: "[3]" gives 3, "-2" clamps to 0 and 20000 clamps to
// MaxFillRows; a blank, invalid or non-integer result gives 0, meaning no fixed count.
int ReportLayout::fillCount(const ReportBand &band)
{
    QString text = band.fillRows.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return 0;
    QString error;
    const ReportExpression e = ReportExpression::parse(text, &error);
    if (!e.isValid()) {
        warn(QStringLiteral("%1 的固定行数：%2").arg(band.name, error));
        return 0;
    }
    // State is restored so that evaluating the count doesn't change the band the caller sees.
    const EvalState saved = m_state;
    m_state.band = &band;
    const std::optional<qlonglong> n = ReportValue::toInteger(evalExpression(e));
    m_state = saved;
    return n ? int(std::clamp<qlonglong>(*n, 0, MaxFillRows)) : 0;
}

// Appends a page with an empty footer range and resets the per-page lists and counters. From the
// top margin it places the title (first page only), the page header and the column header;
// m_bottom reserves the footer's height only on pages where the footer will print.
void ReportLayout::beginPage()
{
    m_out.pages.emplace_back();
    m_footerItems.emplace_back(0, 0);
    m_state.page = int(m_out.pages.size());
    const ReportPageSetup &p = m_tpl.page;
    m_y = p.marginTop;
    m_lists.pageMaster.clear();
    m_lists.pageDetail.clear();
    m_masterOnPage = 0;
    m_detailOnPage = 0;
    const bool first = m_state.page == 1;
    // Example: page height 297, bottom margin 10 and footer 15 give m_bottom 272 on pages with the
    // footer, and 287 on a first page that skips it.
    const double footer = m_pageFooter && (!first || m_pageFooter->printOnFirstPage) ? m_pageFooter->height : 0;
    m_bottom = p.pageSize().height() - p.marginBottom - footer;
    if (first && m_title)
        place(*m_title);
    if (m_pageHeader && (!first || m_pageHeader->printOnFirstPage))
        place(*m_pageHeader);
    if (m_columnHeader)
        place(*m_columnHeader);
    m_bodyTop = m_y;
}

// Places the footer at a fixed position at the page bottom, whatever m_y is, and records the item
// range it added so run() can remove it from the last page.
void ReportLayout::endPage()
{
    const bool first = m_state.page == 1;
    if (m_pageFooter && (!first || m_pageFooter->printOnFirstPage)) {
        const size_t start = m_out.pages.back().items.size();
        m_y = m_tpl.page.pageSize().height() - m_tpl.page.marginBottom - m_pageFooter->height;
        place(*m_pageFooter);
        m_footerItems.back() = {start, m_out.pages.back().items.size()};
    }
}

// Adds one item per band object at the band's offset on the current page, evaluating text unless
// blank, then advances m_y by the band height. The band's state is swapped in for evaluation and
// restored afterwards, so a band placed from inside a data loop doesn't leak its band or group.
void ReportLayout::place(const ReportBand &band, bool blank, int group)
{
    const EvalState saved = m_state;
    m_state.band = &band;
    m_state.group = group;
    m_state.blank = blank;
    // Pointer difference gives the band's index, which requires band to be an element of
    // m_tpl.bands.
    const int bandIdx = int(&band - m_tpl.bands.data());
    const int base = m_bandBase[bandIdx];
    PreparedPage &page = m_out.pages.back();
    const double left = m_tpl.page.marginLeft;
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ReportObject &o = band.objects[i];
        const int objIdx = base + int(i);
        PreparedItem item;
        item.object = objIdx;
        item.rect = o.geometry.translated(left, m_y);
        // Blank filler rows keep every object's geometry but get no text.
        if (o.kind == ReportObject::Kind::Text && !blank) {
            const ReportTextTemplate &text = m_texts[objIdx];
            item.text = text.evaluate(*this, o.format, o.hideZeros);
            // The item index is taken before the item is pushed, so d.item is the position this
            // item is about to take.
            if (m_deferText[objIdx]) {
                Deferred d;
                d.page = int(m_out.pages.size()) - 1;
                d.item = page.items.size();
                d.object = objIdx;
                d.state = m_state;
                for (const Slot &s : m_slots)
                    d.rows.push_back(s.row);
                // The row lists are copied only when needed, because they grow with the report.
                if (text.hasAggregate())
                    d.lists = m_lists;
                m_deferred.push_back(std::move(d));
            }
        }
        page.items.push_back(std::move(item));
    }
    m_y += band.height;
    m_state = saved;
}

// Chooses the detail rows to print: the source's current row for Range::Current; every row when
// there is no link or no bound master; otherwise the rows whose link field equals the master row's
// value.
std::vector<int> ReportLayout::detailRows()
{
    std::vector<int> rows;
    if (m_detailSlot < 0)
        return rows;
    const Slot &d = m_slots[m_detailSlot];
    const int n = d.source ? d.source->rowCount() : 0;
    if (m_detail->range == ReportBand::Range::Current) {
        if (d.source && d.source->currentRow() >= 0)
            rows.push_back(d.source->currentRow());
        return rows;
    }
    const QString link = m_detail->link.trimmed();
    if (link.isEmpty() || m_masterSlot < 0) {
        rows.reserve(n);
        for (int r = 0; r < n; ++r)
            rows.push_back(r);
        return rows;
    }
    // The link reads "detailField=masterField", and without '=' the same name is used on both
    // sides. Example: "OrderId = Id" compares detail OrderId with master Id.
    const int eq = int(link.indexOf(QLatin1Char('=')));
    const QString detailField = (eq < 0 ? link : link.left(eq)).trimmed();
    const QString masterField = (eq < 0 ? link : link.mid(eq + 1)).trimmed();
    const Slot &m = m_slots[m_masterSlot];
    const int df = d.source->fieldIndex(detailField);
    const int mf = m.source ? m.source->fieldIndex(masterField) : -1;
    if (df < 0 || mf < 0) {
        warn(QStringLiteral("%1 的关联字段 \"%2\" 不存在").arg(m_detail->name, link));
        return rows;
    }
    // m.row is the master row that runMaster set before calling runDetail.
    const QVariant key = m.source->value(m.row, mf);
    for (int r = 0; r < n; ++r)
        if (ReportValue::equals(d.source->value(r, df), key))
            rows.push_back(r);
    return rows;
}

// Prints the detail rows of the current master row, breaking to a new page after the fixed count
// of rows per page, then pads with blank rows as far as the page holds them and prints the detail
// footer.
void ReportLayout::runDetail()
{
    const std::vector<int> rows = detailRows();
    const int fill = fillCount(*m_detail);
    m_lists.detailOfMaster.clear();
    // Each master row's lines count from zero: a document shows N lines on each of its pages.
    m_detailOnPage = 0;
    int line = 0;
    for (int r : rows) {
        // The row is set before any page break, so headers and footers placed by that break
        // already see the new row.
        setRow(m_detailSlot, r);
        if (fill > 0 && m_detailOnPage >= fill)
            newPage();
        ensureSpace(m_detail->height);
        // Rows are recorded before placement, so aggregates in this band include the row itself.
        m_lists.detailAll.push_back(r);
        m_lists.detailOfMaster.push_back(r);
        if (m_groupsOpen)
            for (auto &g : m_lists.groupDetail)
                g.push_back(r);
        m_lists.pageDetail.push_back(r);
        // LINE# is 1-based and restarts for each master row's details.
        m_state.line = ++line;
        place(*m_detail);
        ++m_detailOnPage;
    }
    if (fill > 0) {
        // Empty rows up to the fixed count, as far as the page holds them.
        while (m_detailOnPage < fill && m_y + m_detail->height <= m_bottom + Eps) {
            place(*m_detail, true);
            ++m_detailOnPage;
        }
    }
    printBand(m_detailFooter);
}

// Opens the groups from index from inward: it stores each condition's current value, clears that
// group's row lists and prints its header. A startNewPage header breaks only after the first
// master row and only on a page that already has body content.
void ReportLayout::openGroups(int from, int index)
{
    for (int g = from; g < int(m_groupHeaders.size()); ++g) {
        m_groupValues[g] = evalExpression(m_groupConditions[g]);
        m_lists.groupMaster[g].clear();
        m_lists.groupDetail[g].clear();
        if (m_groupHeaders[g]->startNewPage && index > 0 && pageHasBody())
            newPage();
        printBand(m_groupHeaders[g], g);
    }
    m_groupsOpen = true;
}

// Prints footers from the innermost group out to downTo; printBand skips groups without a footer.
void ReportLayout::closeGroups(int downTo)
{
    for (int g = int(m_groupHeaders.size()) - 1; g >= downTo; --g)
        printBand(m_groupFooters[g], g);
}

// Iterates the master rows. For each row it finds the outermost group whose condition value
// changed, closes the groups from there inward with the previous row current, so footers read the
// closing group's data, then opens them with the new row. After that it places the row and its
// details.
void ReportLayout::runMaster()
{
    std::vector<int> rows;
    if (m_masterSlot >= 0 && m_slots[m_masterSlot].source) {
        const ReportDataSource &src = *m_slots[m_masterSlot].source;
        if (m_master->range == ReportBand::Range::Current) {
            if (src.currentRow() >= 0)
                rows.push_back(src.currentRow());
        } else {
            rows.reserve(src.rowCount());
            for (int r = 0; r < src.rowCount(); ++r)
                rows.push_back(r);
        }
    }
    const int fill = fillCount(*m_master);
    int previous = -1;
    for (size_t idx = 0; idx < rows.size(); ++idx) {
        const int r = rows[idx];
        setRow(m_masterSlot, r);
        if (!m_groupHeaders.empty()) {
            int changed = -1;
            // On the first row every group opens.
            if (!m_groupsOpen) {
                changed = 0;
            } else {
                for (size_t g = 0; g < m_groupHeaders.size(); ++g) {
                    // Example: groups Region and City with rows (N, A) then (N, B). At the second
                    // row Region is unchanged but City differs, so changed is 1 and only the City
                    // group closes and reopens.
                    if (!ReportValue::equals(evalExpression(m_groupConditions[g]), m_groupValues[g])) {
                        changed = int(g);
                        break;
                    }
                }
            }
            if (changed >= 0) {
                if (m_groupsOpen) {
                    setRow(m_masterSlot, previous);
                    closeGroups(changed);
                    setRow(m_masterSlot, r);
                }
                openGroups(changed, int(idx));
            }
        }
        if (m_master->startNewPage && idx > 0 && pageHasBody())
            newPage();
        // The fixed count limits master rows per page; beginPage resets m_masterOnPage, including
        // on breaks caused by details.
        if (fill > 0 && m_masterOnPage >= fill)
            newPage();
        ensureSpace(m_master->height);
        m_lists.masterAll.push_back(r);
        // Every group list collects the row; only the groups that just opened were cleared.
        for (auto &g : m_lists.groupMaster)
            g.push_back(r);
        m_lists.pageMaster.push_back(r);
        // LINE# for master rows is the 1-based position in the row list and continues across
        // pages.
        m_state.line = int(idx) + 1;
        place(*m_master);
        ++m_masterOnPage;
        if (m_detail)
            runDetail();
        previous = r;
    }
    if (fill > 0) {
        while (m_masterOnPage < fill && m_y + m_master->height <= m_bottom + Eps) {
            place(*m_master, true);
            ++m_masterOnPage;
        }
    }
    // Open groups close with the last master row current, so their footers read that row.
    if (m_groupsOpen) {
        setRow(m_masterSlot, previous);
        closeGroups(0);
    }
    printBand(m_masterFooter);
}

// Builds the report. A template without bands yields only the page setup and no pages.
PreparedReport ReportLayout::run()
{
    m_out.page = m_tpl.page;
    if (m_tpl.bands.empty())
        return std::move(m_out);
    // An invalid configured print time means the current time is used.
    m_now = m_engine.m_printTime.isValid() ? m_engine.m_printTime : QDateTime::currentDateTime();
    compile();

    beginPage();
    // Without a master band, the detail band prints its rows once. With m_masterSlot at -1 no link
    // applies, so all rows print unless the range is Current.
    if (m_master)
        runMaster();
    else if (m_detail)
        runDetail();
    else
        printBand(m_masterFooter);
    printBand(m_summary);
    endPage();

    // TotalPages# is known only now: evaluate those texts again in the state they were met in.
    m_totalPages = int(m_out.pages.size());
    // The final lists are set aside because each deferred text may swap in its own snapshot.
    const RowLists finalLists = m_lists;
    for (const Deferred &d : m_deferred) {
        m_state = d.state;
        // Rows are restored by position; m_slots doesn't change size after compile, so d.rows
        // lines up with it.
        for (size_t i = 0; i < m_slots.size(); ++i)
            m_slots[i].row = d.rows[i];
        if (d.lists)
            m_lists = *d.lists;
        const ReportObject &o = m_out.objects[d.object];
        m_out.pages[d.page].items[d.item].text = m_texts[d.object].evaluate(*this, o.format, o.hideZeros);
    }
    m_lists = finalLists;

    // Removing the recorded range drops the footer from the last page; the space reserved for it
    // stays empty.
    if (m_pageFooter && !m_pageFooter->printOnLastPage) {
        const auto range = m_footerItems.back();
        auto &items = m_out.pages.back().items;
        if (range.second > range.first)
            items.erase(items.begin() + long(range.first), items.begin() + long(range.second));
    }
    return std::move(m_out);
}

// Returns a field of the named source at that slot's current row. The column index is cached per
// slot on first use, misses included, so each missing field is looked up only once.
QVariant ReportLayout::fieldValue(const QString &source, const QString &field)
{
    if (m_state.blank)
        return {};
    Slot *s = slot(source);
    if (!s || !s->source) {
        warn(QStringLiteral("数据源 %1 未绑定").arg(source));
        return {};
    }
    auto it = s->fields.constFind(field);
    int index;
    if (it == s->fields.constEnd()) {
        index = s->source->fieldIndex(field);
        s->fields.insert(field, index);
        if (index < 0)
            warn(QStringLiteral("数据源 %1 中没有字段 %2").arg(source, field));
    } else {
        index = it.value();
    }
    if (index < 0 || s->row < 0)
        return {};
    return s->source->value(s->row, index);
}

QVariant ReportLayout::nameValue(const QString &name)
{
    // Built-in names match case-insensitively first, then the host handler, then template
    // variables; an unknown name warns and yields an empty value.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("PAGE#"))
        return m_state.page;
    if (upper == QLatin1String("TOTALPAGES#"))
        return m_totalPages;
    if (upper == QLatin1String("LINE#"))
        return m_state.line;
    if (upper == QLatin1String("DATE"))
        return m_now.date();
    if (upper == QLatin1String("TIME"))
        return m_now.time();
    if (upper == QLatin1String("NOW"))
        return m_now;
    if (m_engine.m_handler) {
        if (std::optional<QVariant> v = m_engine.m_handler(name))
            return *v;
    }
    if (const ReportVariable *v = m_tpl.variable(name))
        return v->value;
    warn(QStringLiteral("未知的变量 %1").arg(name));
    return {};
}

// Builtins take priority over registered functions. A registered entry without a callable yields
// empty without a warning.
QVariant ReportLayout::callFunction(const QString &name, const QVariantList &args)
{
    QVariant result;
    QString error;
    if (ReportBuiltins::call(name, args, &result, &error)) {
        // A builtin may succeed and still set error text: the text is reported as a warning and
        // the result is returned.
        if (!error.isEmpty())
            warn(error);
        return result;
    }
    if (m_engine.m_functions) {
        if (const ReportFunctionRegistry::Entry *f = m_engine.m_functions->find(name))
            return f->function ? f->function(args) : QVariant();
    }
    warn(QStringLiteral("未知的函数 %1").arg(name));
    return {};
}

// Computes COUNT, SUM, AVG, MIN or MAX over rows already placed in the scope of the current band.
// It evaluates the argument with the target slot moved to each row, then restores the slot's row.
QVariant ReportLayout::aggregate(const QString &function, const ReportExpression &argument, const QString &bandName)
{
    if (m_state.blank)
        return {};
    // Which data band's rows: named, or the one whose source the argument reads.
    const ReportBand *target = nullptr;
    ReportExpression arg = argument;
    QString named = bandName;
    // A bare argument that names a band is read as the band to count rather than as an expression,
    // so COUNT(MasterData1) becomes a row count of that band.
    if (named.isEmpty() && arg.isValid() && !arg.bareName().isEmpty() && m_tpl.bandByName(arg.bareName())) {
        named = arg.bareName();  // COUNT(MasterData1)
        arg = ReportExpression();
    }
    if (!named.isEmpty()) {
        target = m_tpl.bandByName(named);
        if (!target || !target->isDataBand()) {
            warn(QStringLiteral("%1 的带区 %2 不是数据带区").arg(function, named));
            return {};
        }
    } else if (arg.isValid() && m_detail && arg.firstSource().compare(m_detail->dataSource, Qt::CaseInsensitive) == 0) {
        target = m_detail;
    } else if (arg.isValid() && m_master && arg.firstSource().compare(m_master->dataSource, Qt::CaseInsensitive) == 0) {
        target = m_master;
    } else if (m_state.band && (m_state.band->type == ReportBand::Type::DetailFooter || m_state.band->type == ReportBand::Type::DetailData)) {
        target = m_detail;
    } else {
        target = m_master ? m_master : m_detail;
    }
    if (!target)
        return {};
    const bool detail = target == m_detail;

    const std::vector<int> *rows = nullptr;
    // No current band is treated like the summary, which uses the whole-report lists.
    const ReportBand::Type here = m_state.band ? m_state.band->type : ReportBand::Type::ReportSummary;
    switch (here) {
    case ReportBand::Type::DetailData:
    case ReportBand::Type::DetailFooter:
        // In detail bands a detail aggregate covers the current master's details, and a master
        // aggregate covers all master rows so far.
        rows = detail ? &m_lists.detailOfMaster : &m_lists.masterAll;
        break;
    case ReportBand::Type::GroupHeader:
    case ReportBand::Type::GroupFooter:
        // Group bands use the rows placed since that group opened; without a group index they fall
        // through to the whole-report lists.
        if (m_state.group >= 0) {
            rows = detail ? &m_lists.groupDetail[m_state.group] : &m_lists.groupMaster[m_state.group];
            break;
        }
        [[fallthrough]];
    case ReportBand::Type::MasterData:
        if (here == ReportBand::Type::MasterData && detail) {
            rows = &m_lists.detailOfMaster;
            break;
        }
        [[fallthrough]];
    case ReportBand::Type::ReportTitle:
    case ReportBand::Type::MasterFooter:
    case ReportBand::Type::ReportSummary:
        rows = detail ? &m_lists.detailAll : &m_lists.masterAll;
        break;
    case ReportBand::Type::PageHeader:
    case ReportBand::Type::ColumnHeader:
    case ReportBand::Type::PageFooter:
        // Page bands use only the rows placed on the current page.
        rows = detail ? &m_lists.pageDetail : &m_lists.pageMaster;
        break;
    }

    const int slotIdx = detail ? m_detailSlot : m_masterSlot;
    const QString fn = function.toUpper();
    // With no argument only COUNT is defined, and it returns the list size.
    if (!arg.isValid()) {
        if (fn == QLatin1String("COUNT"))
            return qlonglong(rows->size());
        return {};
    }
    const int savedRow = slotIdx >= 0 ? m_slots[slotIdx].row : -1;
    double sum = 0;
    qlonglong count = 0;
    QVariant best;
    // Null values are skipped and count for neither COUNT nor AVG. Example: values 2, null, 4 give
    // SUM 6, COUNT 2, AVG 3, MIN 2 and MAX 4.
    for (int r : *rows) {
        setRow(slotIdx, r);
        const QVariant v = arg.evaluate(*this);
        if (ReportValue::isNull(v))
            continue;
        ++count;
        sum += ReportValue::toNumber(v);
        if ((fn == QLatin1String("MIN") && (ReportValue::isNull(best) || ReportValue::compare(v, best) < 0))
            || (fn == QLatin1String("MAX") && (ReportValue::isNull(best) || ReportValue::compare(v, best) > 0)))
            best = v;
    }
    setRow(slotIdx, savedRow);
    if (fn == QLatin1String("SUM"))
        return sum;
    if (fn == QLatin1String("COUNT"))
        return count;
    if (fn == QLatin1String("AVG"))
        return count ? QVariant(sum / double(count)) : QVariant();
    // MIN and MAX return best; any other function name also returns best, which then stays empty.
    return best;
}

ReportEngine::ReportEngine(const ReportTemplate &tpl) : m_tpl(tpl) {}

ReportEngine::~ReportEngine() = default;

// Replaces the source of an existing name, compared case-insensitively, keeping its first spelling
// and position; an unknown name is appended.
void ReportEngine::setDataSource(const QString &name, std::shared_ptr<const ReportDataSource> source)
{
    for (auto &s : m_sources) {
        if (s.first.compare(name, Qt::CaseInsensitive) == 0) {
            s.second = std::move(source);
            return;
        }
    }
    m_sources.append({name, std::move(source)});
}

// Each call builds a fresh layout, so nothing from one run carries into the next.
PreparedReport ReportEngine::prepare() const
{
    ReportLayout layout(*this);
    return layout.run();
}
