"""The services that the generator customizes: object storage, content delivery,
and the table database with its stream service."""
import copy

from corpus_service import Builder

def kesto(rng, n_ops, version, punct):
    b = Builder(rng, "Kesto", "rest-xml", n_ops, punct)
    b.no_bare_entity_outputs = True
    b.build_common()
    b.build_operations(n_ops)
    expires = b.add_shape("Expires", {"type": "timestamp"})
    md5 = b.add_shape("ContentMD5", {"type": "string"})
    outs = [o for o in b.io_outputs if b.shapes[o]["type"] == "structure"]
    ins = [i for i in b.io_inputs if b.shapes[i]["type"] == "structure"]
    for n, raw in enumerate(outs):
        m = b.shapes[raw]["members"]
        if n < 2 or rng.random() < 0.4:
            m.setdefault("Expires", {"shape": expires, "location": "header", "locationName": "Expires"})
        if n < 2 or rng.random() < 0.5:
            m.setdefault("ContentMD5", {"shape": md5, "location": "header", "locationName": "Content-MD5"})
    for n, raw in enumerate(ins):
        m = b.shapes[raw]["members"]
        if n < 2 or rng.random() < 0.3:
            m.setdefault("ContentMD5", {"shape": md5, "location": "header", "locationName": "Content-MD5"})
        if n < 1 or rng.random() < 0.15:
            m.setdefault("Expires", {"shape": expires, "location": "header", "locationName": "Expires"})
    names = {"endpoint": "kesto", "full": "Velmar Kesto Object Storage", "abbrev": "Kesto"}
    return b.files(version, names)


def nimbrel(rng, n_ops, version, punct):
    b = Builder(rng, "Nimbrel", "rest-xml", n_ops, punct)
    b.lower_scalars = False
    b.build_common()
    integer = b.scalar_shape("integer")
    b.build_operations(n_ops)
    s = b.scalar_shape("string")
    for key, op in b.ops.items():
        for which in ("input", "output"):
            raw = op.get(which, {}).get("shape")
            if not raw or not (key.startswith("List") or rng.random() < 0.1):
                continue
            m = b.shapes[raw]["members"]
            if "MaxItems" in m:
                continue
            ref = {"shape": s}
            if which == "input":
                ref.update({"location": "querystring", "locationName": "MaxItems"})
            else:
                m.setdefault("Quantity", {"shape": integer})
            m["MaxItems"] = ref
    for raw, shape in list(b.shapes.items()):
        if shape["type"] == "structure" and raw.endswith("Settings") and rng.random() < 0.5:
            shape["members"].setdefault("MaxItems", {"shape": s})
            shape["members"].setdefault("Quantity", {"shape": integer})
    names = {"endpoint": "nimbrel", "full": "Velmar Nimbrel Content Delivery", "abbrev": "Nimbrel"}
    return b.files(version, names)


def attribute_family():
    """Shapes that the table database and its stream service both declare."""
    ref = lambda n: {"shape": n}
    return {
        "AttributeMap": {"type": "map", "key": ref("AttributeName"), "value": ref("AttributeValue")},
        "AttributeName": {"type": "string", "max": 65535},
        "AttributeValue": {"type": "structure", "members": {
            "S": ref("StringAttributeValue"), "N": ref("NumberAttributeValue"),
            "B": ref("BinaryAttributeValue"), "SS": ref("StringSetAttributeValue"),
            "NS": ref("NumberSetAttributeValue"), "BS": ref("BinarySetAttributeValue"),
            "M": ref("MapAttributeValue"), "L": ref("ListAttributeValue"),
            "NULL": ref("NullAttributeValue"), "BOOL": ref("BooleanAttributeValue")}},
        "BinaryAttributeValue": {"type": "blob"},
        "BinarySetAttributeValue": {"type": "list", "member": ref("BinaryAttributeValue")},
        "BooleanAttributeValue": {"type": "boolean"},
        "ListAttributeValue": {"type": "list", "member": ref("AttributeValue")},
        "MapAttributeValue": {"type": "map", "key": ref("AttributeName"), "value": ref("AttributeValue")},
        "NullAttributeValue": {"type": "boolean"},
        "NumberAttributeValue": {"type": "string"},
        "NumberSetAttributeValue": {"type": "list", "member": ref("NumberAttributeValue")},
        "StringAttributeValue": {"type": "string"},
        "StringSetAttributeValue": {"type": "list", "member": ref("StringAttributeValue")},
        "KeySchema": {"type": "list", "member": ref("KeySchemaElement"), "min": 1, "max": 2},
        "KeySchemaAttributeName": {"type": "string", "min": 1, "max": 255},
        "KeySchemaElement": {"type": "structure", "required": ["AttributeName", "KeyType"], "members": {
            "AttributeName": ref("KeySchemaAttributeName"), "KeyType": ref("KeyType")}},
        "KeyType": {"type": "string", "enum": ["HASH", "RANGE"]},
    }


def add_family(b):
    for name, body in attribute_family().items():
        kind = body["type"]
        raw, _ = b.names.shape(name, kind, None, declared=kind == "structure",
                               enum_values=body.get("enum"))
        assert raw == name, name
        b.shapes[name] = copy.deepcopy(body)


def tabulon(rng, n_ops, version, punct):
    b = Builder(rng, "Tabulon", "json", n_ops, punct)
    b.camel = False
    add_family(b)
    b.build_common()
    tn = b.dedicated_scalar("TableName", "string")
    for e, members, req, out in [
        ("GetItem", {"TableName": {"shape": tn}, "Key": {"shape": "AttributeMap"},
                     "ConsistentRead": {"shape": b.scalar_shape("boolean")}}, ["TableName", "Key"],
         {"Item": {"shape": "AttributeMap"}}),
        ("PutItem", {"TableName": {"shape": tn}, "Item": {"shape": "AttributeMap"}}, ["TableName", "Item"],
         {"Attributes": {"shape": "AttributeMap"}}),
        ("CreateTable", {"TableName": {"shape": tn}, "KeySchema": {"shape": "KeySchema"}},
         ["TableName", "KeySchema"], {"TableName": {"shape": tn}, "KeySchema": {"shape": "KeySchema"}}),
    ]:
        assert b.names.operation(e) == e
        inp = b.io_shape(e, "input", members, req)
        outp = b.io_shape(e, "output", out)
        b.ops[e] = {"name": e, "http": {"method": "POST", "requestUri": "/"},
                    "input": {"shape": inp}, "output": {"shape": outp}}
        b.op_docs[e] = b.text.block(1, 3)
    b.build_operations(n_ops)
    names = {"endpoint": "tabulon", "full": "Velmar Tabulon Tables", "abbrev": "Tabulon"}
    return b.files(version, names), b


def tabulon_streams(rng, n_ops, version, punct, table):
    family = set(attribute_family())
    reserved = table.names.taken - family
    b = Builder(rng, "TabulonStreams", "json", n_ops, punct, reserved=reserved)
    b.camel = False
    for e in table.names.ops:
        b.names.ops.add(e)
        b.names.methods |= {e, e + "Request", e + "Pages"}
    add_family(b)
    b.build_common()
    s = b.scalar_shape("string")
    rec = b.structure("StreamRecord", {"Keys": {"shape": "AttributeMap"},
                                       "NewImage": {"shape": "AttributeMap"},
                                       "OldImage": {"shape": "AttributeMap"},
                                       "SequenceNumber": {"shape": s}})
    record = b.structure("Record", {"eventID": {"shape": s}, "tabulon": {"shape": rec}})
    records = b.list_of("RecordList", record)
    desc = b.structure("StreamDescription", {"StreamArn": {"shape": s}, "KeySchema": {"shape": "KeySchema"}})
    for e, members, req, out in [
        ("GetRecords", {"ShardIterator": {"shape": s}, "Limit": {"shape": b.scalar_shape("integer")}},
         ["ShardIterator"], {"Records": {"shape": records}, "NextShardIterator": {"shape": s}}),
        ("DescribeStream", {"StreamArn": {"shape": s}}, ["StreamArn"],
         {"StreamDescription": {"shape": desc}}),
    ]:
        assert b.names.operation(e) == e, e
        inp = b.io_shape(e, "input", members, req)
        outp = b.io_shape(e, "output", out)
        b.ops[e] = {"name": e, "http": {"method": "POST", "requestUri": "/"},
                    "input": {"shape": inp}, "output": {"shape": outp}}
        b.op_docs[e] = b.text.block(1, 3)
    b.build_operations(n_ops)
    names = {"endpoint": "streams.tabulon", "full": "Velmar Tabulon Streams",
             "abbrev": "Tabulon Streams", "signing": "tabulon"}
    return b.files(version, names)
