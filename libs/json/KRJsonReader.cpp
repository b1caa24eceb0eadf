#include "KRJsonReader.h"

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <vector>

namespace {

// Qt's parser refuses deeper text itself; the scan stops there too.
constexpr int kMaxDepth = 1024;

struct Frame {
    bool object = false;
    bool expectName = false;
    QSet<QString> names;
};

// A member name as Qt will read it: escapes (such as \u0061 for "a") decoded.
QString NameOf(const QByteArray& token) {
    if (!token.contains('\\')) {
        return QString::fromUtf8(token.constData() + 1, token.size() - 2);
    }
    const QJsonDocument doc = QJsonDocument::fromJson("[" + token + "]");
    return doc.array().at(0).toString();
}

}  // namespace

int KRJsonReader::RepeatedMemberOffset(const QByteArray& text) {
    std::vector<Frame> frames;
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
                    const QString name = NameOf(text.mid(start, i - start + 1));
                    if (top.names.contains(name)) {
                        return start;
                    }
                    top.names.insert(name);
                }
                break;
            }
            case '{':
            case '[':
                if (int(frames.size()) >= kMaxDepth) {
                    return -1;
                }
                frames.push_back(Frame{c == '{', c == '{', {}});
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
