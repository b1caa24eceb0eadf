// Record mapping speed: JsonObject() and SetPropertyWithJsonObject() on a record of 20 fields
// with a list of records and a nested record.
#include <benchmark/benchmark.h>

#include <QJsonArray>

#include "KRJsonObjectProtocol.h"

// Times turning a Box record into JSON and loading it back, both through methods inherited from
// KRJsonObjectProtocol. The fields are exposed as Qt properties, so they can be reached by name
// through the meta-object. Item is the nested record, held once directly and three times in a
// list. Box converts that list with a pair of invokable methods that map one Item at a time, and
// it declares the element types of its lists, which a JSON array does not carry.
class Item : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(int Size MEMBER m_size)
    Q_PROPERTY(bool Online MEMBER m_online)
public:
    Item() = default;
    // QObject types have no copy constructor, yet QList and QVariant need to copy an Item. The
    // copy gets a null parent, and a new field has to be added both here and in operator=.
    Item(const Item& o) : KRJsonObjectProtocol(nullptr), m_name(o.m_name), m_size(o.m_size), m_online(o.m_online) {}
    Item& operator=(const Item& o) {
        m_name = o.m_name;
        m_size = o.m_size;
        m_online = o.m_online;
        return *this;
    }
    QString m_name = "item";
    int m_size = 3;
    bool m_online = true;
};
// Lets an Item travel inside a QVariant, as the Main property requires.
Q_DECLARE_METATYPE(Item)

class Box : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString HardwareId MEMBER m_s1)
    Q_PROPERTY(QString FriendlyName MEMBER m_s2)
    Q_PROPERTY(QString Ip MEMBER m_s3)
    Q_PROPERTY(QString Photo MEMBER m_s4)
    Q_PROPERTY(QString TeacherId MEMBER m_s5)
    Q_PROPERTY(QString Version MEMBER m_s6)
    Q_PROPERTY(int Port MEMBER m_i1)
    Q_PROPERTY(int Status MEMBER m_i2)
    Q_PROPERTY(int Width MEMBER m_i3)
    Q_PROPERTY(int Height MEMBER m_i4)
    Q_PROPERTY(int Mode MEMBER m_i5)
    Q_PROPERTY(int SubMode MEMBER m_i6)
    Q_PROPERTY(bool Online MEMBER m_b1)
    Q_PROPERTY(bool Casting MEMBER m_b2)
    Q_PROPERTY(double Volume MEMBER m_d1)
    Q_PROPERTY(qlonglong Session MEMBER m_l1)
    Q_PROPERTY(QStringList Tags READ GetTags WRITE SetTags)
    Q_PROPERTY(QList<int> Ids READ GetIds WRITE SetIds)
    Q_PROPERTY(QList<Item> Items READ GetItems WRITE SetItems)
    Q_PROPERTY(Item Main READ GetMain WRITE SetMain)
public:
    // Makes the type known at run time under the name "Item", so it can be looked up and created
    // by name.
    void RegisterMetaType() override { qRegisterMetaType<Item>("Item"); }
    QMap<QString, QVariant::Type> ObjectTypeInArray() override {
        return {{"Ids", QVariant::Int}, {"Items", QVariant::UserType}};
    }
    Q_INVOKABLE QStringList GetTags() { return m_tags; }
    void SetTags(const QStringList& v) { m_tags = v; }
    Q_INVOKABLE QList<int> GetIds() { return m_ids; }
    Q_INVOKABLE void SetIds(QList<int> v) { m_ids = v; }
    Item GetMain() const { return m_main; }
    void SetMain(const Item& v) { m_main = v; }
    QList<Item> GetItems() const { return m_items; }
    void SetItems(const QList<Item>& v) { m_items = v; }
    Q_INVOKABLE QJsonArray GetItemsJsonArray() {
        QJsonArray a;
        for (Item& i : m_items) a.append(i.JsonObject());
        return a;
    }
    // Clears the list first, so loading the same three items repeatedly leaves three rather than
    // adding three more each time.
    Q_INVOKABLE void SetItemsWithJsonArray(QJsonArray a) {
        m_items.clear();
        for (const QJsonValue& v : a) {
            Item i;
            i.SetPropertyWithJsonObject(v.toObject());
            m_items.append(i);
        }
    }

    QString m_s1 = "A1B2C3", m_s2 = "Room 101", m_s3 = "127.0.0.2", m_s4 = "/photo.png", m_s5 = "t-1",
            m_s6 = "1.2.3";
    int m_i1 = 9070, m_i2 = 1, m_i3 = 1920, m_i4 = 1080, m_i5 = 2, m_i6 = 0;
    bool m_b1 = true, m_b2 = false;
    double m_d1 = 0.75;
    qlonglong m_l1 = 1234567890123LL;
    QStringList m_tags{"a", "b", "c"};
    QList<int> m_ids{1, 2, 3, 4, 5};
    // Together with the five ids and three tags, this sets how much list work one conversion does.
    QList<Item> m_items{Item(), Item(), Item()};
    Item m_main;
};
Q_DECLARE_METATYPE(QList<Item>)

static void BM_JsonObject(benchmark::State& state) {
    Box box;
    for (auto _ : state) {
        // Keeps the compiler from discarding the unused result.
        benchmark::DoNotOptimize(box.JsonObject());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonObject);

static void BM_SetPropertyWithJsonObject(benchmark::State& state) {
    Box source;
    // Built once outside the loop, so only loading is timed. The target is reused and starts with
    // the same defaults, so each pass loads values equal to those it began with.
    const QJsonObject json = source.JsonObject();
    Box box;
    for (auto _ : state) {
        box.SetPropertyWithJsonObject(json);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPropertyWithJsonObject);

BENCHMARK_MAIN();

#include "bench_json.moc"
