#include "KRJsonReader.h"

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <cstring>
#include <vector>

namespace {

// Qt's parser refuses deeper text itself; the scan stops there too.
constexpr int kMaxDepth = 1024;

// ours: the names of a small object are compared one by one; a hash is made only for larger ones.
// Most objects have a few members, and a hash per object cost more than the parse itself.
constexpr std::size_t kFewNames = 16;

struct Frame {
    bool object = false;
    bool expectName = false;
    std::vector<QString> few;
    QSet<QString> many;

    // Adds name; false when the object has it already.
    bool Add(QString name) {
        if (many.isEmpty()) {
            for (const QString& n : few) {
                if (n == name) return false;
            }
            if (few.size() < kFewNames) {
                few.push_back(std::move(name));
                return true;
            }
            for (QString& n : few) many.insert(std::move(n));
            few.clear();
        }
        if (many.contains(name)) return false;
        many.insert(std::move(name));
        return true;
    }
};

// A member name as Qt will read it: escapes (such as \u0061 for "a") decoded.
QString NameOf(const QByteArray& text, int start, int length) {
    const char* token = text.constData() + start;
    if (!memchr(token, '\\', size_t(length))) {
        return QString::fromUtf8(token + 1, length - 2);
    }
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.mid(start, length) + "]");
    return doc.array().at(0).toString();
}

}  // namespace

int KRJsonReader::RepeatedMemberOffset(const QByteArray& text) {
    std::vector<Frame> frames;
    frames.reserve(8);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const char c = text.at(i);
        switch (c) {
            case '"': {
                const int start = i;
                for (++i; i < size && text.at(i) != '"'; ++i) {
                    if (text.at(i) == '\\') ++i;
                }
                if (i >= size) {
                    return -1;  // unterminated: Qt's parser reports it
                }
                if (!frames.empty() && frames.back().object && frames.back().expectName) {
                    Frame& top = frames.back();
                    top.expectName = false;
                    if (!top.Add(NameOf(text, start, i - start + 1))) {
                        return start;
                    }
                }
                break;
            }
            case '{':
            case '[':
                if (int(frames.size()) >= kMaxDepth) {
                    return -1;
                }
                frames.push_back(Frame{c == '{', c == '{', {}, {}});
                break;
            case '}':
            case ']':
                if (!frames.empty()) frames.pop_back();
                break;
            case ',':
                if (!frames.empty() && frames.back().object) frames.back().expectName = true;
                break;
            default: break;
        }
    }
    return -1;
}

QJsonDocument KRJsonReader::Parse(const QByteArray& text, QJsonParseError* error) {
    const int repeated = RepeatedMemberOffset(text);
    if (repeated >= 0) {
        if (error) {
            error->error = QJsonParseError::IllegalValue;
            error->offset = repeated;
        }
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(text, error);
}
