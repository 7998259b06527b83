/*
 * Compiles the text of one [...] template expression into a tree and evaluates it against a
 * ReportExpressionContext. A Lexer turns the text into tokens that always end with an End token. A
 * recursive-descent Parser then builds immutable shared Nodes, with one method per precedence
 * level. parse wraps the root in a ReportExpression, which records the names, the first data
 * source and whether any aggregate is used. Evaluation walks the tree: field and name lookups,
 * function calls and aggregates go to the context, while operators are computed here, with
 * whole-number arithmetic kept exact until it overflows.
 */
#include "reportexpression.h"

#include "reportexpressioncontext.h"
#include "reportvalue.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// One node of the parsed tree. A Literal keeps its value; a Field keeps the source in name and the
// field in field; a Name or Call keeps the name; Negate and Not have one argument. An Aggregate
// keeps its upper-case function name, its band (if given) in field and at most its first argument.
// Nodes are shared and never changed after parsing, so a subtree can be handed out as an
// expression of its own.
struct ReportExpression::Node
{
    enum class Kind { Literal, Field, Name, Negate, Not, Binary, Call, Aggregate };
    // Eq to Ge are built only by parseCompare and And/Or only by their own levels; the rest are
    // computed by arithmetic().
    enum class Op { Add, Sub, Mul, Div, Mod, IntDiv, Concat, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

    Kind kind = Kind::Literal;
    // Binary: args[0] ops[0] args[1] ops[1] args[2] ... folded from the left. A run of operators
    // of one precedence is one flat node, so a sum of many terms costs no depth.
    std::vector<Op> ops;
    QVariant value;
    QString name;    // source, name, function
    QString field;   // field of a source; band of an aggregate
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

// Limits of what a template may write inside one [...]: nesting (parentheses, calls, unary
// operators) and length. Parsing and evaluation recurse once per nesting level, so the depth
// limit keeps both far from the end of the stack.
constexpr int MaxNesting = 100;
// Checked in the lexer after each token, so a 50001st token fails the whole expression.
constexpr int MaxTokens = 50000;

// pos is the 0-based index of the token's first character, and messages report pos + 1. For a
// Number, text keeps the source spelling and number its value; for a String or QuotedName, text is
// the content with doubled quotes made single.
struct Token {
    enum class Type { End, Number, String, QuotedName, Ident, Op };
    Type type = Type::End;
    QString text;
    double number = 0;
    int pos = 0;
};

class Lexer
{
public:
    // Keeps a reference to the text, so the lexer must not outlive the string it was given; parse
    // uses it within one statement.
    explicit Lexer(const QString &s) : m_s(s) {}

    bool tokenize(std::vector<Token> *out, QString *error)
    {
        const int n = int(m_s.size());
        int i = 0;
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // A number starts with a digit, or with a dot followed by a digit, so ".5" is a number
            // while a lone "." stays an operator for source.Field.
            if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && m_s[i + 1].isDigit())) {
                int j = i;
                while (j < n && m_s[j].isDigit())
                    ++j;
                if (j < n && m_s[j] == QLatin1Char('.')) {
                    ++j;
                    while (j < n && m_s[j].isDigit())
                        ++j;
                }
                // The exponent is taken only when at least one digit follows the optional sign:
                // "2e5" is one number, but "2e" is the number 2 followed by the identifier e.
                if (j < n && (m_s[j] == QLatin1Char('e') || m_s[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (m_s[k] == QLatin1Char('+') || m_s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && m_s[k].isDigit()) {
                        j = k;
                        while (j < n && m_s[j].isDigit())
                            ++j;
                    }
                }
                t.type = Token::Type::Number;
                t.text = m_s.mid(i, j - i);
                t.number = t.text.toDouble();
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const QChar quote = c;
                QString text;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_s[j] == quote) {
                        // A doubled quote inside the string stands for one quote character:
                        // 'it''s' gives it's. Single quotes make a String token, double quotes a
                        // QuotedName.
                        if (j + 1 < n && m_s[j + 1] == quote) {
                            text += quote;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    text += m_s[j++];
                }
                if (!closed) {
                    *error = QStringLiteral("引号未闭合（位置 %1）").arg(i + 1);
                    return false;
                }
                t.type = quote == QLatin1Char('\'') ? Token::Type::String : Token::Type::QuotedName;
                t.text = text;
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i + 1;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                    ++j;
                // One trailing # belongs to the identifier, so Line# is a single name.
                if (j < n && m_s[j] == QLatin1Char('#'))
                    ++j;
                t.type = Token::Type::Ident;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else {
                // Two-character operators are tried first so that "<=" does not lex as "<" then
                // "=". The character check comes after, and every two-character match starts with
                // an allowed character.
                static const char *const twoChar[] = {"<=", ">=", "<>"};
                t.type = Token::Type::Op;
                t.text = c;
                for (const char *op : twoChar) {
                    if (m_s.mid(i, 2) == QLatin1String(op)) {
                        t.text = QLatin1String(op);
                        break;
                    }
                }
                if (!QStringLiteral("+-*/(),.<>=&").contains(c)) {
                    *error = QStringLiteral("无法识别的字符 \"%1\"（位置 %2）").arg(c).arg(i + 1);
                    return false;
                }
                i += int(t.text.size());
            }
            out->push_back(t);
            if (out->size() > size_t(MaxTokens)) {
                *error = QStringLiteral("表达式过长（超过 %1 项）").arg(MaxTokens);
                return false;
            }
        }
        // The End token sits at the text's length, so an error found at the end points one past
        // the last character.
        Token end;
        end.pos = n;
        out->push_back(end);
        return true;
    }

private:
    const QString &m_s;
};

// Expects the name already upper-cased. These five names parse as Aggregate nodes; any other call
// becomes a Call.
bool isAggregateName(const QString &upper)
{
    return upper == QLatin1String("SUM") || upper == QLatin1String("COUNT") || upper == QLatin1String("AVG")
           || upper == QLatin1String("MIN") || upper == QLatin1String("MAX");
}

// Recursive descent with one method per precedence, lowest first: or, and, not, comparison, + - &,
// * / mod div, unary sign, primary. Operator words match case-insensitively. Only the first error
// is kept, and callers unwind by returning null.
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    NodePtr parseAll(QString *error)
    {
        NodePtr n = parseOr();
        // A parse that stops early, such as "1 2" or a chained comparison "a = b = c", leaves a
        // token other than End and fails here.
        if (n && peek().type != Token::Type::End)
            fail(QStringLiteral("多余的内容 \"%1\"").arg(peek().text));
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return n;
    }

private:
    // An index past the end is clamped to the last token, which is always End, so lookahead never
    // runs off the vector; take behaves the same way.
    const Token &peek(int ahead = 0) const { return m_t[std::min<size_t>(m_pos + ahead, m_t.size() - 1)]; }
    Token take() { return m_t[std::min<size_t>(m_pos++, m_t.size() - 1)]; }
    bool isOp(const char *op, int ahead = 0) const
    {
        return peek(ahead).type == Token::Type::Op && peek(ahead).text == QLatin1String(op);
    }
    bool isWord(const char *word) const
    {
        return peek().type == Token::Type::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    NodePtr fail(const QString &what)
    {
        // Only the first failure is recorded; later calls made while unwinding keep it. The
        // position is that of the token being looked at.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1（位置 %2）").arg(what).arg(peek().pos + 1);
        return nullptr;
    }
    bool expectOp(const char *op)
    {
        if (!isOp(op)) {
            fail(QStringLiteral("缺少 \"%1\"").arg(QLatin1String(op)));
            return false;
        }
        take();
        return true;
    }

    static NodePtr binary(Node::Op op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->ops = {op};
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // Appends "op right" to a run of one precedence, starting the run at `left`.
    static NodePtr extend(std::shared_ptr<Node> *run, const NodePtr &left, Node::Op op, NodePtr right)
    {
        // The run is created on the first operator and holds left. Later calls receive the run
        // itself as left and only append to it. Example: "1 + 2 - 3" becomes one node with args 1,
        // 2, 3 and ops Add, Sub.
        if (!*run) {
            *run = std::make_shared<Node>();
            (*run)->kind = Node::Kind::Binary;
            (*run)->args.push_back(left);
        }
        (*run)->ops.push_back(op);
        (*run)->args.push_back(std::move(right));
        return *run;
    }

    // Counts one level of nesting for as long as it lives; too deep fails the parse.
    class Nesting
    {
    public:
        explicit Nesting(Parser &p) : m_p(p) { ++m_p.m_depth; }
        ~Nesting() { --m_p.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
        bool tooDeep() const
        {
            if (m_p.m_depth <= MaxNesting)
                return false;
            m_p.fail(QStringLiteral("表达式嵌套过深（超过 %1 层）").arg(MaxNesting));
            return true;
        }

    private:
        Parser &m_p;
    };

    NodePtr parseOr()
    {
        // The top level, every parenthesis and every call argument pass through parseOr, so most
        // nesting is counted here; chains of signs and not are counted in parseUnary and parseNot.
        const Nesting level(*this);
        if (level.tooDeep())
            return nullptr;
        NodePtr left = parseAnd();
        std::shared_ptr<Node> run;
        while (left && isWord("or")) {
            take();
            NodePtr right = parseAnd();
            if (!right)
                return nullptr;
            left = extend(&run, left, Node::Op::Or, right);
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        std::shared_ptr<Node> run;
        while (left && isWord("and")) {
            take();
            NodePtr right = parseNot();
            if (!right)
                return nullptr;
            left = extend(&run, left, Node::Op::And, right);
        }
        return left;
    }

    NodePtr parseNot()
    {
        if (isWord("not")) {
            take();
            const Nesting level(*this);
            if (level.tooDeep())
                return nullptr;
            NodePtr inner = parseNot();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Not;
            n->args = {inner};
            return n;
        }
        return parseCompare();
    }

    NodePtr parseCompare()
    {
        NodePtr left = parseAdd();
        if (!left)
            return nullptr;
        // Only one comparison is taken and the result is a two-argument Binary node, so
        // comparisons do not chain.
        static const std::pair<const char *, Node::Op> ops[] = {{"=", Node::Op::Eq},  {"<>", Node::Op::Ne}, {"<=", Node::Op::Le},
                                                                {">=", Node::Op::Ge}, {"<", Node::Op::Lt},  {">", Node::Op::Gt}};
        for (const auto &op : ops) {
            if (isOp(op.first)) {
                take();
                NodePtr right = parseAdd();
                if (!right)
                    return nullptr;
                return binary(op.second, left, right);
            }
        }
        return left;
    }

    NodePtr parseAdd()
    {
        NodePtr left = parseMul();
        std::shared_ptr<Node> run;
        while (left) {
            Node::Op op;
            if (isOp("+"))
                op = Node::Op::Add;
            else if (isOp("-"))
                op = Node::Op::Sub;
            else if (isOp("&"))
                op = Node::Op::Concat;
            else
                break;
            take();
            NodePtr right = parseMul();
            if (!right)
                return nullptr;
            left = extend(&run, left, op, right);
        }
        return left;
    }

    NodePtr parseMul()
    {
        NodePtr left = parseUnary();
        std::shared_ptr<Node> run;
        while (left) {
            Node::Op op;
            if (isOp("*"))
                op = Node::Op::Mul;
            else if (isOp("/"))
                op = Node::Op::Div;
            else if (isWord("mod"))
                op = Node::Op::Mod;
            else if (isWord("div"))
                op = Node::Op::IntDiv;
            else
                break;
            take();
            NodePtr right = parseUnary();
            if (!right)
                return nullptr;
            left = extend(&run, left, op, right);
        }
        return left;
    }

    NodePtr parseUnary()
    {
        // A leading + is dropped, while a leading - wraps its operand in Negate, so "-5" is Negate
        // of the literal 5 rather than a negative literal. "--5" nests two Negates and counts two
        // levels.
        if (isOp("-") || isOp("+")) {
            const bool negate = take().text == QLatin1String("-");
            const Nesting level(*this);
            if (level.tooDeep())
                return nullptr;
            NodePtr inner = parseUnary();
            if (!inner || !negate)
                return inner;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Negate;
            n->args = {inner};
            return n;
        }
        return parsePrimary();
    }

    // A name or a field reference: Name, source."Field", source.Field.
    NodePtr parseReference()
    {
        if (peek().type != Token::Type::Ident)
            return fail(QStringLiteral("应为名称"));
        const Token name = take();
        auto n = std::make_shared<Node>();
        // With a dot, the name is a data source and the next token, bare or in double quotes, is
        // its field; without one, it is a plain name resolved by the context.
        if (isOp(".")) {
            take();
            if (peek().type != Token::Type::QuotedName && peek().type != Token::Type::Ident)
                return fail(QStringLiteral("\"%1.\" 之后应为字段名").arg(name.text));
            n->kind = Node::Kind::Field;
            n->name = name.text;
            n->field = take().text;
            return n;
        }
        n->kind = Node::Kind::Name;
        n->name = name.text;
        return n;
    }

    NodePtr parsePrimary()
    {
        const Token &t = peek();
        switch (t.type) {
        case Token::Type::Number: {
            auto n = std::make_shared<Node>();
            const double d = take().number;
            // Whole values below 1e15 in magnitude become qlonglong so that integer arithmetic
            // stays exact: "3" and "3.0" give 3, while "2.5" and "1e20" stay double.
            n->value = (d == std::floor(d) && std::abs(d) < 1e15) ? QVariant(qlonglong(d)) : QVariant(d);
            return n;
        }
        case Token::Type::String:
        // Double-quoted text standing alone is literal text, like a single-quoted string; it names
        // a field only after "source.".
        case Token::Type::QuotedName: {
            auto n = std::make_shared<Node>();
            n->value = take().text;
            return n;
        }
        case Token::Type::Op:
            if (isOp("(")) {
                take();
                NodePtr inner = parseOr();
                if (!inner || !expectOp(")"))
                    return nullptr;
                return inner;
            }
            // "<source.Field>" and "<Name>" are the bracketed forms of a reference.
            if (isOp("<")) {
                take();
                NodePtr ref = parseReference();
                if (!ref || !expectOp(">"))
                    return nullptr;
                return ref;
            }
            return fail(QStringLiteral("意外的 \"%1\"").arg(t.text));
        case Token::Type::Ident: {
            // true and false are checked before calls and references, so a name spelled that way
            // is never looked up.
            if (isWord("true") || isWord("false")) {
                auto n = std::make_shared<Node>();
                n->value = take().text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            // An identifier directly followed by "(" is a call; anything else is a reference.
            if (isOp("(", 1))
                return parseCall();
            return parseReference();
        }
        case Token::Type::End:
            return fail(QStringLiteral("表达式不完整"));
        }
        return fail(QStringLiteral("语法错误"));
    }

    NodePtr parseCall()
    {
        const QString name = take().text;
        const QString upper = name.toUpper();
        const bool aggregate = isAggregateName(upper);
        // An aggregate runs its argument once per row; one inside another would run rows to the
        // power of the depth and has no meaning of its own.
        if (aggregate && m_inAggregate > 0)
            return fail(QStringLiteral("汇总函数 %1 不能用在另一个汇总函数的参数中").arg(upper));
        take(); // (
        std::vector<NodePtr> args;
        // Counted around the argument list so that parseCall, reached again through parseOr, can
        // reject an aggregate nested inside one.
        if (aggregate)
            ++m_inAggregate;
        // An empty list "f()" gives no arguments. A trailing comma makes the next parseOr fail
        // with its own error.
        if (!isOp(")")) {
            for (;;) {
                NodePtr a = parseOr();
                if (!a)
                    break;
                args.push_back(a);
                if (isOp(",")) {
                    take();
                    continue;
                }
                break;
            }
        }
        if (aggregate)
            --m_inAggregate;
        // Any error from the arguments stops here before the closing parenthesis is checked, so
        // the first error is the one reported.
        if (!m_error.isEmpty() || !expectOp(")"))
            return nullptr;
        auto n = std::make_shared<Node>();
        n->name = name;
        if (aggregate) {
            n->kind = Node::Kind::Aggregate;
            n->name = upper;
            if (args.size() > 2)
                return fail(QStringLiteral("%1 最多有两个参数").arg(upper));
            if (args.empty() && upper != QLatin1String("COUNT"))
                return fail(QStringLiteral("%1 缺少参数").arg(upper));
            // The second argument names a band, either bare or as literal text: SUM(a.Qty, Band1)
            // keeps the field reference as its argument and "Band1" in field. Only COUNT may have
            // no argument.
            if (args.size() == 2) {
                const Node &band = *args[1];
                if (band.kind == Node::Kind::Name)
                    n->field = band.name;
                else if (band.kind == Node::Kind::Literal)
                    n->field = band.value.toString();
                else
                    return fail(QStringLiteral("%1 的第二个参数应为带区名").arg(upper));
                args.pop_back();
            }
        } else {
            n->kind = Node::Kind::Call;
        }
        n->args = std::move(args);
        return n;
    }

    std::vector<Token> m_t;
    size_t m_pos = 0;
    QString m_error;
    int m_depth = 0;
    int m_inAggregate = 0;
};

// Nulls pass the check, so a null paired with a whole number tries the whole-number path first.
// Doubles and floats never pass, even when their value is whole.
bool isWholeNumber(const QVariant &v)
{
    return (ReportValue::isNumber(v) || ReportValue::isNull(v)) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// x op y on whole numbers; nothing when the result leaves the 64-bit range.
std::optional<qlonglong> wholeArithmetic(Node::Op op, qlonglong x, qlonglong y)
{
    qlonglong r = 0;
    switch (op) {
    // The compiler builtins report overflow instead of wrapping around.
    case Node::Op::Add: return __builtin_add_overflow(x, y, &r) ? std::nullopt : std::optional<qlonglong>(r);
    case Node::Op::Sub: return __builtin_sub_overflow(x, y, &r) ? std::nullopt : std::optional<qlonglong>(r);
    case Node::Op::Mul: return __builtin_mul_overflow(x, y, &r) ? std::nullopt : std::optional<qlonglong>(r);
    default: return std::nullopt;
    }
}

// & always joins texts, and + joins texts when either side is text by ReportValue::isText. Both
// sides null gives null for every other operator; a single null side is left to ReportValue's
// conversions.
QVariant arithmetic(Node::Op op, const QVariant &a, const QVariant &b)
{
    if (op == Node::Op::Concat)
        return ReportValue::toText(a) + ReportValue::toText(b);
    if (op == Node::Op::Add && (ReportValue::isText(a) || ReportValue::isText(b)))
        return ReportValue::toText(a) + ReportValue::toText(b);
    if (ReportValue::isNull(a) && ReportValue::isNull(b))
        return {};
    switch (op) {
    case Node::Op::Add:
    case Node::Op::Sub:
    case Node::Op::Mul: {
        // Whole numbers stay whole while the result fits; beyond that the result is a double.
        if (isWholeNumber(a) && isWholeNumber(b)) {
            const std::optional<qlonglong> x = ReportValue::toInteger(a);
            const std::optional<qlonglong> y = ReportValue::toInteger(b);
            // Example: 2^62 * 4 overflows, so wholeArithmetic gives nothing and the product is
            // computed as a double instead.
            if (x && y)
                if (const std::optional<qlonglong> r = wholeArithmetic(op, *x, *y))
                    return *r;
        }
        const double x = ReportValue::toNumber(a);
        const double y = ReportValue::toNumber(b);
        return op == Node::Op::Add ? x + y : (op == Node::Op::Sub ? x - y : x * y);
    }
    // Division is always done in double, so 7 / 2 is 3.5. A zero divisor gives null rather than
    // infinity.
    case Node::Op::Div: {
        const double y = ReportValue::toNumber(b);
        if (y == 0)
            return {};
        return ReportValue::toNumber(a) / y;
    }
    case Node::Op::Mod:
    case Node::Op::IntDiv: {
        // Both sides as whole numbers; one without a 64-bit form, or a zero divisor, gives null.
        const std::optional<qlonglong> x = ReportValue::toInteger(a);
        const std::optional<qlonglong> y = ReportValue::toInteger(b);
        if (!x || !y || *y == 0)
            return {};
        if (*y == -1) {
            // -2^63 div -1 has no 64-bit result (and traps in hardware); mod -1 is always 0.
            if (op == Node::Op::Mod)
                return qlonglong(0);
            if (*x == std::numeric_limits<qlonglong>::min())
                return {};
            return -*x;
        }
        // C++ integer division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1, the
        // remainder taking the sign of the left side.
        return op == Node::Op::Mod ? *x % *y : *x / *y;
    }
    default:
        return {};
    }
}

QVariant eval(const Node &n, ReportExpressionContext &ctx);

// Folds the run from the left, keeping the value so far in acc. The right side of and/or is
// evaluated only when needed, because && and || short-circuit: in false and SUM(x), the aggregate
// never runs. Comparisons give bools through ReportValue::compare.
QVariant evalBinary(const Node &n, ReportExpressionContext &ctx)
{
    QVariant acc = eval(*n.args[0], ctx);
    for (size_t i = 0; i < n.ops.size(); ++i) {
        const Node &right = *n.args[i + 1];
        switch (n.ops[i]) {
        case Node::Op::And: acc = ReportValue::toBool(acc) && ReportValue::toBool(eval(right, ctx)); break;
        case Node::Op::Or: acc = ReportValue::toBool(acc) || ReportValue::toBool(eval(right, ctx)); break;
        case Node::Op::Eq: acc = ReportValue::compare(acc, eval(right, ctx)) == 0; break;
        case Node::Op::Ne: acc = ReportValue::compare(acc, eval(right, ctx)) != 0; break;
        case Node::Op::Lt: acc = ReportValue::compare(acc, eval(right, ctx)) < 0; break;
        case Node::Op::Gt: acc = ReportValue::compare(acc, eval(right, ctx)) > 0; break;
        case Node::Op::Le: acc = ReportValue::compare(acc, eval(right, ctx)) <= 0; break;
        case Node::Op::Ge: acc = ReportValue::compare(acc, eval(right, ctx)) >= 0; break;
        default: acc = arithmetic(n.ops[i], acc, eval(right, ctx)); break;
        }
    }
    return acc;
}

} // namespace

// Gives aggregates their argument as an expression of its own.
class ReportExpressionAccess
{
public:
    // The wrapper has empty text, and its constructor collects names from the subtree alone.
    static ReportExpression wrap(const NodePtr &node) { return ReportExpression(node, QString()); }
};

namespace {
QVariant eval(const Node &n, ReportExpressionContext &ctx)
{
    switch (n.kind) {
    case Node::Kind::Literal: return n.value;
    case Node::Kind::Field: return ctx.fieldValue(n.name, n.field);
    case Node::Kind::Name: return ctx.nameValue(n.name);
    case Node::Kind::Negate: {
        const QVariant v = eval(*n.args[0], ctx);
        if (ReportValue::isNull(v))
            return {};
        // The lowest 64-bit value has no whole negation and falls through to double:
        // -(-9223372036854775808) becomes the double 9.223372036854775808e18.
        if (ReportValue::isNumber(v) && isWholeNumber(v)) {
            const std::optional<qlonglong> whole = ReportValue::toInteger(v);
            if (whole && *whole != std::numeric_limits<qlonglong>::min())
                return -*whole;
        }
        return -ReportValue::toNumber(v);
    }
    case Node::Kind::Not: return !ReportValue::toBool(eval(*n.args[0], ctx));
    case Node::Kind::Binary: return evalBinary(n, ctx);
    case Node::Kind::Call: {
        QVariantList args;
        for (const NodePtr &a : n.args)
            args << eval(*a, ctx);
        return ctx.callFunction(n.name, args);
    }
    case Node::Kind::Aggregate:
        // COUNT with no argument passes an empty expression, whose evaluate returns null. The band
        // name, or empty text, goes as the third argument.
        return ctx.aggregate(n.name, n.args.empty() ? ReportExpression() : ReportExpressionAccess::wrap(n.args[0]), n.field);
    }
    return {};
}
} // namespace

// Collection runs once at construction, so the names, the source and the aggregate flag describe
// the whole tree.
ReportExpression::ReportExpression(std::shared_ptr<const Node> root, const QString &text) : m_root(std::move(root)), m_text(text)
{
    if (m_root)
        collect(*m_root);
}

void ReportExpression::collect(const Node &n)
{
    // Names are stored upper-cased for case-insensitive lookups. The first source is the one met
    // first in a left-to-right walk, and aggregate arguments are walked too.
    if (n.kind == Node::Kind::Name)
        m_names.insert(n.name.toUpper());
    if (n.kind == Node::Kind::Field && m_firstSource.isEmpty())
        m_firstSource = n.name;
    if (n.kind == Node::Kind::Aggregate)
        m_hasAggregate = true;
    for (const NodePtr &a : n.args)
        collect(*a);
}

ReportExpression ReportExpression::parse(const QString &text, QString *error)
{
    QString err;
    std::vector<Token> tokens;
    // Blank text fails before lexing. Every failure returns an expression with no root, which
    // evaluates to null.
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("表达式为空");
        return {};
    }
    if (!Lexer(text).tokenize(&tokens, &err)) {
        if (error)
            *error = err;
        return {};
    }
    NodePtr root = Parser(std::move(tokens)).parseAll(&err);
    if (!root) {
        if (error)
            *error = err;
        return {};
    }
    return ReportExpression(root, text);
}

QVariant ReportExpression::evaluate(ReportExpressionContext &ctx) const
{
    return m_root ? eval(*m_root, ctx) : QVariant();
}

QString ReportExpression::bareName() const
{
    // Only an expression that is a single name, such as "Total" or "<Total>", has a bare name,
    // returned as written.
    return m_root && m_root->kind == Node::Kind::Name ? m_root->name : QString();
}
