"""Builds the model of one synthetic service: shapes, members and resources.

Operations and companion files are added by the mixins of corpus_operations
and corpus_companions.
"""
from corpus_companions import Companions
from corpus_names import Names, invented_word, exportable, enum_suffix
from corpus_operations import Operations
from corpus_text import Text
from corpus_words import SCALAR_MEMBERS, ENUM_POOLS, PUNCT_ENUM_VALUES, REST


class Builder(Operations, Companions):
    def __init__(self, rng, struct, protocol, n_ops, punct_enums=True, doc_density=1.0,
                 reserved=()):
        self.rng = rng
        self.struct = struct
        self.protocol = protocol
        self.n_ops = n_ops
        self.punct_enums = punct_enums
        self.names = Names(struct)
        self.names.taken |= set(reserved)
        self.shapes = {}
        self.ops = {}
        self.shape_docs = {}
        self.op_docs = {}
        self.paginators = {}
        self.waiters = {}
        self.camel = protocol == "rest-json" and rng.random() < 0.6
        self.in_suffix, self.out_suffix = rng.choice(
            [("Request", "Response"), ("Input", "Output"), ("Request", "Result"),
             ("Message", "Result")])
        self.scalar = {}
        self.lower_scalars = rng.random() < 0.15
        self.nouns = []
        self.text = Text(rng, [], doc_density)
        self.io_inputs = []
        self.dedicated_p = 0.2
        self.cur_noun = ""
        self.ops_per_noun = 99
        self.io_outputs = []

    # ---- shapes -------------------------------------------------------------------------

    def add_shape(self, base, body, declared=False, enum_values=None, doc=True):
        raw, final = self.names.shape(base, body["type"], self.rng, declared, enum_values)
        self.shapes[raw] = body
        if doc and self.rng.random() < 0.7:
            self.shape_docs[raw] = {"base": self.text.short(), "refs": {}}
        return raw

    def scalar_shape(self, kind):
        if kind not in self.scalar:
            base = kind if self.lower_scalars and kind != "string" else kind.capitalize()
            raw, _ = self.names.shape(base, kind)
            self.shapes[raw] = {"type": kind}
            self.scalar[kind] = raw
        return self.scalar[kind]

    def dedicated_scalar(self, base, kind):
        body = {"type": kind}
        r = self.rng.random()
        if kind == "string" and r < 0.5:
            body["min"] = self.rng.choice([0, 1, 1, 3])
            body["max"] = self.rng.choice([64, 255, 1024, 2048])
            if r < 0.2:
                body["pattern"] = "^[a-zA-Z0-9-_]+$"
        elif kind in ("integer", "long") and r < 0.4:
            body["min"] = self.rng.choice([0, 1, 5])
            body["max"] = self.rng.choice([100, 1000, 86400])
        return self.add_shape(base, body, doc=False)

    def enum_shape(self, base):
        rng = self.rng
        pool = list(rng.choice(ENUM_POOLS))
        if rng.random() < 0.3:
            pool += rng.choice(ENUM_POOLS)
        if self.punct_enums and rng.random() < 0.004:
            pool.append(rng.choice(PUNCT_ENUM_VALUES))
        values, seen = [], set()
        for v in pool:
            s = enum_suffix(v)
            if s not in seen and v not in values:
                seen.add(s)
                values.append(v)
        return self.add_shape(base, {"type": "string", "enum": values}, enum_values=values)

    def list_of(self, base, member_raw, loc=None, flattened=None):
        body = {"type": "list", "member": {"shape": member_raw}}
        loc = loc or self.list_member_name()
        if loc:
            body["member"]["locationName"] = loc
        if flattened if flattened is not None else (
                self.protocol in ("query", "rest-xml") and self.rng.random() < 0.25):
            body["flattened"] = True
        if self.rng.random() < 0.1:
            body["min"] = 1
        return self.add_shape(base, body)

    def map_of(self, base, key_raw, value_raw):
        body = {"type": "map", "key": {"shape": key_raw}, "value": {"shape": value_raw}}
        if self.protocol in ("query", "rest-xml", "tarn") and self.rng.random() < 0.5:
            body["key"]["locationName"] = "key"
            body["value"]["locationName"] = "value"
            if self.protocol == "query" and self.rng.random() < 0.3:
                body["flattened"] = True
        return self.add_shape(base, body)

    def list_member_name(self):
        if self.protocol == "tarn":
            return "item"
        if self.protocol == "query":
            return "member"
        if self.protocol == "rest-xml" and self.rng.random() < 0.7:
            return "member"
        return None

    def structure(self, base, members, required=(), **extra):
        body = {"type": "structure", "members": members}
        if required:
            body["required"] = sorted(required) if self.rng.random() < 0.5 else list(required)
        body.update(extra)
        return self.add_shape(base, body, declared=True)

    # ---- members ------------------------------------------------------------------------

    def mname(self, name):
        return name[0].lower() + name[1:] if self.camel else name

    def member(self, members, name, shape_raw, **traits):
        n = self.mname(name)
        if n in members or exportable(n) in {exportable(m) for m in members}:
            return None
        if not Names.member_ok(n):
            return None
        ref = {"shape": shape_raw}
        if self.protocol == "tarn":
            if "locationName" not in traits and self.rng.random() < 0.8:
                ref["locationName"] = name[0].lower() + name[1:]
            if self.rng.random() < 0.15:
                ref["queryName"] = name
        ref.update(traits)
        members[n] = ref
        return n

    def doc_ref(self, struct_raw, member, target_raw):
        if self.rng.random() < 0.35:
            entry = self.shape_docs.setdefault(target_raw, {"base": "", "refs": {}})
            entry["refs"]["%s$%s" % (struct_raw, member)] = self.text.short()

    def scalar_members(self, members, count):
        for name, kind in self.rng.sample(SCALAR_MEMBERS, min(count, len(SCALAR_MEMBERS))):
            if self.rng.random() < self.dedicated_p:
                shape = self.dedicated_scalar(self.cur_noun + name, kind)
            else:
                shape = self.scalar_shape(kind)
            traits = {}
            if kind == "string" and self.protocol in ("tarn", "rest-xml") and self.rng.random() < 0.04:
                traits["xmlAttribute"] = True
            self.member(members, name, shape, **traits)

    # ---- shared helpers of a service ----------------------------------------------------

    def common(self):
        s = self.scalar_shape("string")
        tag = self.structure("Tag", {}, ())
        m = {}
        k = self.member(m, "Key", self.dedicated_scalar("TagKey", "string"))
        self.member(m, "Value", self.dedicated_scalar("TagValue", "string"))
        self.shapes[tag]["members"] = m
        self.shapes[tag]["required"] = [k]
        self.tag_list = self.list_of("TagList", tag, loc="Tag" if self.protocol == "rest-xml" else None)
        self.tag_keys = self.list_of("TagKeyList", s)
        self.string_list = self.list_of("StringList", s)
        f = {}
        self.member(f, "Name", s)
        self.member(f, "Values", self.string_list)
        self.filter = self.structure("Filter", f)
        self.filter_list = self.list_of("FilterList", self.filter)
        self.attr_map = self.map_of("AttributeMap", s, s)

    # ---- entities -----------------------------------------------------------------------

    def entity(self, noun):
        """Shapes that describe one kind of resource; returns a dict of raw names."""
        rng = self.rng
        self.cur_noun = noun
        e = {"noun": noun}
        e["id"] = self.dedicated_scalar(noun + "Id", "string")
        e["name"] = self.dedicated_scalar(noun + "Name", "string")
        e["state"] = self.enum_shape(noun + "State")
        members = {}
        e["id_member"] = self.member(members, noun + "Id", e["id"])
        self.member(members, "Name", e["name"])
        self.member(members, "State", e["state"])
        self.scalar_members(members, rng.randint(2, 9))
        if rng.random() < 0.5:
            self.member(members, "Tags", self.tag_list)
        if rng.random() < 0.3:
            self.member(members, "Attributes", self.attr_map)
        if rng.random() < 0.4:
            self.member(members, "Settings", self.settings(noun))
        if rng.random() < 0.2:
            self.member(members, "Layout", self.nested(noun))
        if rng.random() < 0.25:
            self.member(members, "Tree", self.recursive(noun))
        if len(self.nouns) > 1 and rng.random() < 0.3:
            other = rng.choice(self.nouns[:-1])
            if "summary_list" in other:
                self.member(members, other["noun"] + "s", other["summary_list"])
        e["entity"] = self.structure(noun, members, [e["id_member"]] if rng.random() < 0.5 else ())
        for m, ref in members.items():
            self.doc_ref(e["entity"], m, ref["shape"])
        sm = {}
        self.member(sm, noun + "Id", e["id"])
        self.member(sm, "Name", e["name"])
        self.member(sm, "State", e["state"])
        if rng.random() < 0.5:
            self.scalar_members(sm, 2)
        e["summary"] = self.structure(noun + "Summary", sm)
        e["summary_list"] = self.list_of(noun + "SummaryList", e["summary"])
        return e

    def settings(self, noun):
        m = {}
        self.scalar_members(m, self.rng.randint(1, 5))
        if self.rng.random() < 0.5:
            self.member(m, "Options", self.map_of(noun + "OptionMap", self.scalar_shape("string"),
                                                  self.scalar_shape("string")))
        if self.rng.random() < 0.3:
            self.member(m, "Mode", self.enum_shape(noun + "Mode"))
        return self.structure(noun + "Settings", m)

    def nested(self, noun):
        """Lists of lists, maps of lists, maps of maps and lists of maps."""
        rng = self.rng
        s, i, d = self.scalar_shape("string"), self.scalar_shape("integer"), self.scalar_shape("double")
        m = {}
        row = self.list_of(noun + "Row", i)
        self.member(m, "Matrix", self.list_of(noun + "Matrix", row))
        self.member(m, "Index", self.map_of(noun + "Index", s, self.list_of(noun + "Keys", s)))
        if rng.random() < 0.6:
            inner = self.map_of(noun + "Labels", s, s)
            self.member(m, "Groups", self.map_of(noun + "Groups", s, inner))
        if rng.random() < 0.6:
            self.member(m, "Layers", self.list_of(noun + "Layers", self.map_of(noun + "Weights", s, d)))
        if rng.random() < 0.3:
            ts = self.list_of(noun + "Times", self.scalar_shape("timestamp"))
            self.member(m, "History", self.map_of(noun + "History", s, ts))
        return self.structure(noun + "Layout", m)

    def recursive(self, noun):
        """A structure that holds itself, directly and through lists and maps."""
        rng = self.rng
        raw = self.structure(noun + "Node", {})
        m = {}
        self.member(m, "Label", self.scalar_shape("string"))
        self.member(m, "Children", self.list_of(noun + "NodeList", raw))
        if rng.random() < 0.5:
            self.member(m, "Parent", raw)
        if rng.random() < 0.4:
            self.member(m, "Links", self.map_of(noun + "NodeMap", self.scalar_shape("string"), raw))
        if rng.random() < 0.4:
            # a second structure on the cycle
            rule = self.structure(noun + "Rule", {})
            rm = {}
            self.member(rm, "Condition", raw)
            self.member(rm, "Weight", self.scalar_shape("integer"))
            self.shapes[rule]["members"] = rm
            self.member(m, "Rules", self.list_of(noun + "RuleList", rule))
        self.shapes[raw]["members"] = m
        return raw

    # ---- the whole service --------------------------------------------------------------

    no_bare_entity_outputs = False

    def plan_kinds(self):
        rng = self.rng
        kinds = [("Create", "create", ""), ("Describe", "describe", ""), ("List", "list", "s"),
                 ("Delete", "delete", "")]
        extra = [("Update", "update", ""), ("Tag", "tag", ""), ("Untag", "untag", ""),
                 ("Get", "get", "Details"), ("BatchGet", "batch", "s"), ("Describe", "limits", "Limits"),
                 ("Ping", "ping", "")]
        if self.protocol in REST:
            extra += [("Put", "put_content", "Content"), ("Fetch", "get_content", "Content")]
        extra += [(a, "action", "") for a in rng.sample(self.ACTIONS, rng.randint(1, 5))]
        rng.shuffle(extra)
        return kinds + extra

    def build_operations(self, budget):
        rng = self.rng
        while len(self.ops) < budget:
            noun = None
            for _ in range(100):
                w = invented_word(rng, rng.choice([1, 2, 2, 3]))
                if w not in (n["noun"] for n in self.nouns) and self.names.strip(w) == w:
                    noun = w
                    break
            ent = self.entity(noun)
            self.nouns.append(ent)
            self.text.nouns.append(noun)
            plan = self.plan_kinds()
            want = min(budget - len(self.ops), rng.randint(2, min(len(plan), self.ops_per_noun)))
            for verb, kind, tail in plan[:want]:
                e = self.names.operation(verb + noun + tail)
                if e:
                    self.add_operation(e, kind, ent)

    def build(self, version, names, budget):
        self.build_common()
        self.build_operations(budget)
        return self.files(version, names)

    def build_common(self):
        self.common()
        exc = {}
        self.member(exc, "Message", self.scalar_shape("string"))
        raw, _ = self.names.shape("ResourceNotFoundException", "structure", None, declared=True)
        self.shapes[raw] = {"type": "structure", "members": exc, "exception": True,
                            "error": {"httpStatusCode": 404}}
