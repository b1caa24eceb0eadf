#!/usr/bin/env python3
"""Generates the request managers, responses and records of Common from the tables in
platform/common/api/*.json.

Usage: gen_api.py OUTPUT_DIR TABLE.json...

Table layout (one file per area; member order is kept). Unknown keys are refused.
  {
    "records":   { "Name": { "fields": {...}, "code": [...], "companion": "NameCompare.h",
                             "base": "OtherRecord",         # a record of the same table; default none
                             "names": ["Field", ...],       # texts from outside cut as they are set:
                             "texts": ["Field", ...] } },   # see below
    "responses": { "NameResponse": { "fields": {...}, "base": "HttpApiResponse", "code": [...],
                                     "data": "Record" } },   # (cloud) the whole "data" object as one
                                                             # record: GetData(), SetData(), OnDataChanged()
    "managers":  { "NameManager": {
        "fields":   { "Field": "type", ... },
        "flags":    "all" | ["Field", ...],     # fields that carry <Field>Flag (change requests)
        "response": "NameResponse",             # default ApiResponse
        "kind":     see below,                  # default "action"
        "state":    "key",                      # (box) the state the request reads or writes
        "map":      { "Field": "Path.In.State" },   # (box) where a set request writes a field
        "answer":   { ... }                     # (box) the state's initial value
        "initial":  { "Field" or "FieldFlag": int }  # values a new manager starts with (Clear() zeroes them)
    } },
    "cloud": { "NameApiManager": { "path": "/api/...", "fields": {...}, "response": "NameApiResponse",
                                   "base": see below } },
    "external": ["Name", ...]                   # hand-written records ("<Name>.h") that fields use
  }

Kinds of a manager (the client side and the simulated box both read them):
  "action"  a one-off request; the box answers its "state" (or nothing) unchanged.
  "get"     reads the box's "state"; answered like an action.
  "set"     writes its fields (flagged ones only when their flag is 1) into the box's "state",
            answers the new state and pushes it to the subscribers of every request on that state.
  "notify"  a subscription: LoadData() subscribes and every push arrives as a success. The name
            must end in NotifyManager (that is how ApiManager knows it) and only notify managers may.
  "stream"  opens the live stream (IsStream() is true); answered like an action.
  "raw"     the box echoes the request's fields back as the answer (tests of the raw text path).

Bases of a cloud manager (default "HttpApiManager"):
  "HttpApiManager"           only answers with code 0 reach callApiSucceed; every other code, HTTP error
                             and unreadable answer is callApiFailed (HTTP errors as -1).
  "EduCloudApiManager"       every answer that carries a code reaches callApiSucceed, whatever the code;
                             callApiFailed gets HTTP errors with their status (401 stays 401), -1 for
                             time-outs, lost connections and unreadable answers.
  "EduCloudTokenApiManager"  as EduCloudApiManager, and its "LoginToken" field (required, QString)
                             travels as "Authorization: Bearer <token>", never in the body.

Field types: int uint bool QString qlonglong qulonglong double QStringList, a record name, or a list
"[type]" of one of those except QStringList. Lists of numbers are declared with the element names
that KRJson invokes their getters and setters with (QList<long long>, not QList<qlonglong>).

"names" and "texts" (records and responses): fields that hold text from the box or the cloud shown
to the user. Their setter cuts what it is given, so that no window lays out megabytes: "names"
(QString) to one line (text_bound::Name), "texts" (QString, QStringList or [QString], each entry) to a
page (text_bound::Text). A field whose whole value a request needs (ids, addresses, pictures) is in
neither, and platform/common/api/unbounded-texts.txt says why (scripts/check-text-bounds.py).

"code": one-line inline members (small predicates over the record's own fields). Anything larger,
and operators, live in a hand-written source in platform/common/records/: the record names its
header as "companion", which the generated header includes after the record's class.

This script is the only place that knows how a generated class looks.
"""
import json
import os
import sys
from collections import OrderedDict

# Field type -> (C++ type of a field, C++ type of a list element, default value, QVariant element type).
# List elements are spelled as KRJson spells the list type when it invokes Get<Field>/Set<Field>:
# "QList<qlonglong>" would never match its "QList<long long>".
SCALARS = {
    "int": ("int", "int", "0", "Int"),
    "uint": ("uint", "uint", "0", "UInt"),
    "bool": ("bool", "bool", "false", "Bool"),
    "QString": ("QString", "QString", None, "String"),
    "qlonglong": ("qlonglong", "long long", "0", "LongLong"),
    "qulonglong": ("qulonglong", "unsigned long long", "0", "ULongLong"),
    "double": ("double", "double", "0", "Double"),
    "QStringList": ("QStringList", None, None, None),
}

KINDS = ("action", "get", "set", "notify", "stream", "raw")

# The keys each section's entries may carry.
ENTRY_KEYS = {
    "records": {"fields", "code", "companion", "base", "names", "texts"},
    "responses": {"fields", "code", "base", "data", "names", "texts"},
    "managers": {"fields", "flags", "response", "kind", "state", "map", "answer", "code", "initial"},
    "cloud": {"path", "fields", "response", "base"},
}
TABLE_KEYS = {"records", "responses", "managers", "cloud", "external"}

SECTIONS = ("records", "responses", "managers", "cloud")

CLOUD_BASES = ("HttpApiManager", "EduCloudApiManager", "EduCloudTokenApiManager")


def fail(msg):
    sys.stderr.write("gen_api: " + msg + "\n")
    sys.exit(1)


def element_of(typ):
    """The element type of a list type "[T]", else the type itself."""
    return typ[1:-1] if typ.startswith("[") and typ.endswith("]") else typ


class Field:
    def __init__(self, name, typ, flag, bound=None):
        self.name = name
        self.typ = typ
        self.flag = flag
        self.bound = bound  # None, "Name" or "Text": the text_bound function its setter applies
        self.is_list = typ.startswith("[") and typ.endswith("]")
        self.elem = element_of(typ)
        self.elem_is_scalar = self.elem in SCALARS

    def cpp(self):
        if not self.is_list:
            return SCALARS[self.elem][0] if self.elem_is_scalar else self.elem
        return "QList<%s>" % (SCALARS[self.elem][1] if self.elem_is_scalar else self.elem)

    def default(self):
        if self.is_list or not self.elem_is_scalar:
            return None
        return SCALARS[self.elem][2]

    def param(self):
        t = self.cpp()
        return t if t in ("int", "uint", "bool", "qlonglong", "qulonglong", "double") else "const %s&" % t


def check_table(table, t):
    """Refuses what the generator or the simulated box would otherwise silently ignore."""
    for key in t:
        if key not in TABLE_KEYS:
            fail("%s: unknown section %s" % (table, key))
    for section in SECTIONS:
        for name, entry in t.get(section, {}).items():
            for key in entry:
                if key not in ENTRY_KEYS[section]:
                    fail("%s: %s has the unknown key %s" % (table, name, key))
            for field, typ in entry.get("fields", {}).items():
                if not isinstance(typ, str):
                    fail("%s: %s.%s has no type" % (table, name, field))
                if typ.startswith("[") and element_of(typ) in ("QStringList", "") or typ.startswith("[["):
                    fail("%s: %s.%s: a list of %s cannot be mapped" % (table, name, field, element_of(typ)))
            if section == "records" and "base" in entry and entry["base"] not in t.get("records", {}):
                fail("%s: %s: the base must be a record of the same table" % (table, name))
            for key, allowed in (("names", ("QString",)), ("texts", ("QString", "QStringList", "[QString]"))):
                listed = entry.get(key, [])
                if not isinstance(listed, list):
                    fail("%s: %s: %s must be a list of fields" % (table, name, key))
                for field in listed:
                    if entry.get("fields", {}).get(field) not in allowed:
                        fail("%s: %s: the %s entry %s is not a field of type %s" %
                             (table, name, key, field, " or ".join(allowed)))
            both = set(entry.get("names", [])) & set(entry.get("texts", []))
            if both:
                fail("%s: %s: %s both a name and a text" % (table, name, ", ".join(sorted(both))))
            if "companion" in entry and not entry["companion"].endswith(".h"):
                fail("%s: %s: the companion must be a header" % (table, name))
    for name, entry in t.get("cloud", {}).items():
        base = entry.get("base", "HttpApiManager")
        if base not in CLOUD_BASES:
            fail("%s: %s has the unknown base %s (known: %s)" % (table, name, base, ", ".join(CLOUD_BASES)))
        if base == "EduCloudTokenApiManager" and entry.get("fields", {}).get("LoginToken") != "QString":
            fail("%s: %s: a token request needs the field LoginToken of type QString" % (table, name))
    for name, entry in t.get("responses", {}).items():
        if "data" in entry and entry["data"] not in t.get("records", {}):
            fail("%s: %s: data must be a record of the same table" % (table, name))
        if "data" in entry and entry.get("base") != "HttpApiResponse":
            fail("%s: %s: only a cloud answer (base HttpApiResponse) reads its data as one record" % (table, name))
    for name in list(t.get("managers", {})) + list(t.get("cloud", {})):
        if not name.endswith("Manager"):
            fail("%s: manager %s must end in Manager" % (table, name))
    for name, entry in t.get("managers", {}).items():
        kind = entry.get("kind", "action")
        if kind not in KINDS:
            fail("%s: %s has the unknown kind \"%s\" (known: %s)" % (table, name, kind, ", ".join(KINDS)))
        if (kind == "notify") != name.endswith("NotifyManager"):
            fail("%s: %s: a manager is of kind notify exactly when its name ends in NotifyManager" % (table, name))


def fields_of(entry, flags_spec=None):
    bounds = {}
    for field in entry.get("names", []):
        bounds[field] = "Name"
    for field in entry.get("texts", []):
        bounds[field] = "Texts" if entry["fields"][field] in ("QStringList", "[QString]") else "Text"
    result = []
    flags = set()
    if flags_spec == "all":
        flags = set(entry.get("fields", {}).keys())
    elif isinstance(flags_spec, list):
        flags = set(flags_spec)
    for name, typ in entry.get("fields", {}).items():
        result.append(Field(name, typ, name in flags, bounds.get(name)))
    unknown = flags - set(f.name for f in result)
    if unknown:
        fail("flags for unknown fields: %s" % ", ".join(sorted(unknown)))
    return result


def class_body(cls, base, fields, export, is_manager, response=None, api=None, code=(), stream=False,
               cloud_path=None, initial=None, data=None):
    """Declaration and definition of one class."""
    h = []
    c = []
    h.append("class %s %s : public %s {" % (export, cls, base))
    h.append("    Q_OBJECT")
    for f in fields:
        h.append("    Q_PROPERTY(%s %s READ Get%s WRITE Set%s)" % (f.cpp(), f.name, f.name, f.name))
        if f.flag:
            h.append("    Q_PROPERTY(int %sFlag READ Get%sFlag WRITE Set%sFlag)" % (f.name, f.name, f.name))
    h.append("public:")
    h.append("    Q_INVOKABLE explicit %s(QObject* parent = nullptr);" % cls)
    if not is_manager:
        h.append("    %s(const %s& other);" % (cls, cls))
        h.append("    %s& operator=(const %s& other);" % (cls, cls))
    for f in fields:
        h.append("    Q_INVOKABLE %s Get%s() const { return m_%s; }" % (f.cpp(), f.name, f.name))
        if f.bound:
            h.append("    Q_INVOKABLE void Set%s(%s value) { m_%s = text_bound::%s(value); }" %
                     (f.name, f.param(), f.name, f.bound))
        else:
            h.append("    Q_INVOKABLE void Set%s(%s value) { m_%s = value; }" % (f.name, f.param(), f.name))
        if f.flag:
            h.append("    Q_INVOKABLE int Get%sFlag() const { return m_%sFlag; }" % (f.name, f.name))
            h.append("    Q_INVOKABLE void Set%sFlag(int value) { m_%sFlag = value; }" % (f.name, f.name))
            h.append("    // Sets the field's flag: a change request sends only flagged fields.")
            h.append("    void On%sChanged() { m_%sFlag = 1; }" % (f.name, f.name))
        else:
            h.append("    void On%sChanged() {}" % f.name)
        if f.is_list and not f.elem_is_scalar:
            h.append("    Q_INVOKABLE QJsonArray Get%sJsonArray();" % f.name)
            h.append("    Q_INVOKABLE void Set%sWithJsonArray(QJsonArray array);" % f.name)
    if data:
        h.append("    %s GetData() const { return m_Data; }" % data)
        h.append("    void SetData(const %s& value) { m_Data = value; }" % data)
        h.append("    void OnDataChanged() {}")
        h.append("    void ReadData(const QJsonObject& data) override { m_Data.SetPropertyWithJsonObject(data); }")
    for line in code:
        h.append("    " + line)
    h.append("    void RegisterMetaType() override;")
    h.append("    QMap<QString, QVariant::Type> ObjectTypeInArray() override;")
    if is_manager and cloud_path is not None:
        h.append("    void Clear() override;")
        h.append("protected:")
        h.append("    QString Path() const override { return QStringLiteral(\"%s\"); }" % cloud_path)
        h.append("    HttpApiResponse* CreateResponse() const override;")
    elif is_manager:
        h.append("    void Clear() override;")
        h.append("    QString ApiName() const override { return QStringLiteral(\"%s\"); }" % api)
        if stream:
            h.append("    bool IsStream() const override { return true; }")
        h.append("protected:")
        h.append("    ApiResponse* CreateResponse() const override;")
    h.append("private:")
    for f in fields:
        d = f.default()
        h.append("    %s m_%s%s;" % (f.cpp(), f.name, (" = " + d) if d else ""))
        if f.flag:
            h.append("    int m_%sFlag = 0;" % f.name)
    if data:
        h.append("    %s m_Data;" % data)
    h.append("};")

    members = set()
    for f in fields:
        members.add(f.name)
        if f.flag:
            members.add(f.name + "Flag")
    for key, value in (initial or {}).items():
        if key not in members or not isinstance(value, int):
            fail("%s: initial value for %s is not an int member" % (cls, key))
    c.append("%s::%s(QObject* parent) : %s(parent) {%s}" % (
        cls, cls, base, "".join(" m_%s = %d;" % (k, v) for k, v in (initial or {}).items()) + (" " if initial else "")))
    if not is_manager:
        init = "nullptr" if base == "KRJsonObjectProtocol" else "other"
        c.append("%s::%s(const %s& other) : %s(%s) { *this = other; }" % (cls, cls, cls, base, init))
        c.append("%s& %s::operator=(const %s& other) {" % (cls, cls, cls))
        c.append("    if (this == &other) return *this;")
        if base != "KRJsonObjectProtocol":
            c.append("    %s::operator=(other);" % base)
        for f in fields:
            c.append("    m_%s = other.m_%s;" % (f.name, f.name))
            if f.flag:
                c.append("    m_%sFlag = other.m_%sFlag;" % (f.name, f.name))
        if data:
            c.append("    m_Data = other.m_Data;")
        c.append("    return *this;")
        c.append("}")
    for f in fields:
        if f.is_list and not f.elem_is_scalar:
            c.append("QJsonArray %s::Get%sJsonArray() {" % (cls, f.name))
            c.append("    QJsonArray array;")
            c.append("    for (%s& item : m_%s) array.append(item.JsonObject());" % (f.elem, f.name))
            c.append("    return array;")
            c.append("}")
            c.append("void %s::Set%sWithJsonArray(QJsonArray array) {" % (cls, f.name))
            c.append("    m_%s.clear();" % f.name)
            c.append("    for (const QJsonValue& v : array) {")
            c.append("        %s item;" % f.elem)
            c.append("        item.SetPropertyWithJsonObject(v.toObject());")
            c.append("        m_%s.append(item);" % f.name)
            c.append("    }")
            c.append("}")
    c.append("void %s::RegisterMetaType() {" % cls)
    c.append("    %s::RegisterMetaType();" % base)
    records = [f.elem for f in fields if not f.elem_is_scalar]
    if records:
        # Once per class: every record read from the box calls this, and registering by name is not free.
        c.append("    static const bool registered = [] {")
        for elem in records:
            c.append("        qRegisterMetaType<%s>(\"%s\");" % (elem, elem))
            c.append("        qRegisterMetaType<QList<%s>>(\"QList<%s>\");" % (elem, elem))
        c.append("        return true;")
        c.append("    }();")
        c.append("    Q_UNUSED(registered);")
    c.append("}")
    c.append("QMap<QString, QVariant::Type> %s::ObjectTypeInArray() {" % cls)
    c.append("    QMap<QString, QVariant::Type> types = %s::ObjectTypeInArray();" % base)
    for f in fields:
        if f.is_list:
            vt = "QVariant::%s" % SCALARS[f.elem][3] if f.elem_is_scalar else "QVariant::UserType"
            c.append("    types.insert(QStringLiteral(\"%s\"), %s);" % (f.name, vt))
    c.append("    return types;")
    c.append("}")
    if is_manager:
        c.append("void %s::Clear() {" % cls)
        for f in fields:
            d = f.default()
            c.append("    m_%s = %s;" % (f.name, d if d else "%s()" % f.cpp()))
            if f.flag:
                c.append("    m_%sFlag = 0;" % f.name)
        c.append("}")
        c.append("%s* %s::CreateResponse() const { return new %s; }" %
                 ("HttpApiResponse" if cloud_path is not None else "ApiResponse", cls, response))
    return h, c


def main():
    if len(sys.argv) < 3:
        fail("usage: gen_api.py OUTPUT_DIR TABLE.json...")
    out = sys.argv[1]
    tables = sys.argv[2:]
    os.makedirs(out, exist_ok=True)

    areas = []
    defined = {}  # class name -> area
    for path in sorted(tables):
        area = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as fh:
            try:
                t = json.load(fh, object_pairs_hook=OrderedDict)
            except ValueError as e:
                fail("%s: %s" % (path, e))
        for section in SECTIONS:
            for name in t.get(section, {}):
                if name in defined:
                    fail("%s defined in %s and %s" % (name, defined[name], area))
                defined[name] = area
        check_table(os.path.basename(path), t)
        areas.append((area, t, path))

    # Every type a field names is a scalar, a table record, or a hand-written record listed in "external".
    external = set()
    for area, t, path in areas:
        external.update(t.get("external", []))
    for area, t, path in areas:
        for section in SECTIONS:
            for name, entry in t.get(section, {}).items():
                for field, typ in entry.get("fields", {}).items():
                    e = element_of(typ)
                    if e not in SCALARS and e not in defined and e not in external:
                        fail("%s: %s.%s has the unknown type %s" % (os.path.basename(path), name, field, typ))
                resp = entry.get("response")
                if resp and resp not in ("ApiResponse", "HttpApiResponse") and resp not in defined and resp not in external:
                    fail("%s: %s answers with the unknown type %s" % (os.path.basename(path), name, resp))

    def header_of(typename):
        if typename in defined:
            return "api_%s.h" % defined[typename]
        return "%s.h" % typename

    all_headers = []
    for area, t, path in areas:
        hname = "api_%s.h" % area
        all_headers.append(hname)
        h = ["// Generated by cmake/gen_api.py from %s. Do not edit." % os.path.basename(path),
             "#pragma once", "", "#include <QJsonArray>", "#include <QList>", "#include <QMetaType>",
             "#include <QStringList>", "", "#include \"ApiManager.h\"", "#include \"ApiResponse.h\"",
             "#include \"HttpApiManager.h\"", "#include \"EduCloudApiManager.h\"", "#include \"KRJsonObjectProtocol.h\"",
             "#include \"ApiMetaType.h\"", "#include \"TextBound.h\"", "#include \"common_export.h\""]
        c = ["// Generated by cmake/gen_api.py from %s. Do not edit." % os.path.basename(path),
             "#include \"%s\"" % hname, ""]
        # Includes of types from other areas or hand-written records.
        used = set()
        for section in SECTIONS:
            for name, entry in t.get(section, {}).items():
                for typ in entry.get("fields", {}).values():
                    e = element_of(typ)
                    if e not in SCALARS:
                        used.add(e)
                resp = entry.get("response")
                if resp and resp not in ("ApiResponse", "HttpApiResponse"):
                    used.add(resp)
        for u in sorted(used):
            inc = header_of(u)
            if inc != hname:
                h.append("#include \"%s\"" % inc)
        h.append("")

        # Records first, in an order where a record follows the records it holds.
        records = list(t.get("records", {}).items())
        ordered = []
        placed = set()
        while records:
            progressed = False
            for name, entry in list(records):
                deps = set()
                if "base" in entry:
                    deps.add(entry["base"])
                for typ in entry.get("fields", {}).values():
                    e = element_of(typ)
                    if e not in SCALARS and defined.get(e) == area and e in t.get("records", {}):
                        deps.add(e)
                # A list of its own kind (a tree) needs nothing placed first.
                deps.discard(name)
                if deps <= placed:
                    ordered.append((name, entry))
                    placed.add(name)
                    records.remove((name, entry))
                    progressed = True
            if not progressed:
                fail("records hold each other: %s" % ", ".join(n for n, _ in records))
        for name, entry in ordered:
            hh, cc = class_body(name, entry.get("base", "KRJsonObjectProtocol"), fields_of(entry), "COMMON_EXPORT",
                                False, code=entry.get("code", []))
            h += hh + ["API_DECLARE_METATYPE(COMMON_EXPORT, %s)" % name,
                       "API_DECLARE_METATYPE(COMMON_EXPORT, QList<%s>)" % name, ""]
            if "companion" in entry:
                h += ["#include \"%s\"" % entry["companion"], ""]
            c += cc + ["API_DEFINE_METATYPE(%s)" % name, "API_DEFINE_METATYPE(QList<%s>)" % name, ""]
        for name, entry in t.get("responses", {}).items():
            hh, cc = class_body(name, entry.get("base", "ApiResponse"), fields_of(entry), "COMMON_EXPORT", False,
                                code=entry.get("code", []), data=entry.get("data"))
            h += hh + [""]
            c += cc + [""]
        for name, entry in t.get("managers", {}).items():
            response = entry.get("response", "ApiResponse")
            api = name[: -len("Manager")]
            hh, cc = class_body(name, "ApiManager", fields_of(entry, entry.get("flags")), "COMMON_EXPORT", True,
                                response=response, api=api, code=entry.get("code", []),
                                stream=entry.get("kind") == "stream", initial=entry.get("initial"))
            h += hh + [""]
            c += cc + [""]
        for name, entry in t.get("cloud", {}).items():
            if "path" not in entry or not entry["path"].startswith("/"):
                fail("cloud manager %s needs a path beginning with /" % name)
            hh, cc = class_body(name, entry.get("base", "HttpApiManager"), fields_of(entry), "COMMON_EXPORT", True,
                                response=entry.get("response", "HttpApiResponse"), code=entry.get("code", []),
                                cloud_path=entry["path"])
            h += hh + [""]
            c += cc + [""]
        write(os.path.join(out, hname), "\n".join(h) + "\n")
        # One small header per class, so that code includes the class by its own name.
        for section in SECTIONS:
            for name in t.get(section, {}):
                write(os.path.join(out, "%s.h" % name),
                      "// Generated by cmake/gen_api.py. Do not edit.\n#pragma once\n#include \"%s\"\n" % hname)
        write(os.path.join(out, "api_%s.cpp" % area), "\n".join(c) + "\n")

    # One header for everything, and the tables themselves for the simulated box.
    write(os.path.join(out, "CommonApi.h"),
          "// Generated by cmake/gen_api.py. Do not edit.\n#pragma once\n\n" +
          "".join("#include \"%s\"\n" % x for x in all_headers))
    lines = ["// Generated by cmake/gen_api.py. Do not edit.", "#include \"ApiTables.h\"", "",
             "QList<QByteArray> ApiTables::Sources() {", "    QList<QByteArray> tables;"]
    for area, t, path in areas:
        with open(path, "rb") as fh:
            data = fh.read()
        lines.append("    tables.append(QByteArray::fromHex(\"%s\"));" % data.hex())
    lines += ["    return tables;", "}"]
    write(os.path.join(out, "ApiTablesData.cpp"), "\n".join(lines) + "\n")


def write(path, text):
    # Keep the old file (and its time stamp) when nothing changed, so that nothing rebuilds.
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


if __name__ == "__main__":
    main()
