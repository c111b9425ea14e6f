"""Builds the model of one synthetic service: shapes, operations and companions."""
from corpus_names import Names, invented_word, exportable, enum_suffix
from corpus_text import Text
from corpus_words import SCALAR_MEMBERS, ENUM_POOLS, PUNCT_ENUM_VALUES

SCALAR_TYPES = ["string", "integer", "long", "boolean", "timestamp", "double", "float",
                "blob", "character"]

REST = ("rest-json", "rest-xml")


class Builder:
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
        if self.punct_enums and rng.random() < 0.04:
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

    def scalar_members(self, members, count, struct_raw_hint=None):
        for name, kind in self.rng.sample(SCALAR_MEMBERS, min(count, len(SCALAR_MEMBERS))):
            if self.rng.random() < 0.2:
                shape = self.dedicated_scalar(self.cur_noun + name, kind)
            else:
                shape = self.scalar_shape(kind)
            self.member(members, name, shape)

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

    # ---- operations ---------------------------------------------------------------------

    ACTIONS = ["Start", "Stop", "Enable", "Disable", "Restore", "Cancel", "Reset", "Register",
               "Deregister", "Attach", "Detach", "Validate", "Copy", "Import", "Export"]

    def io_shape(self, e, which, members, required=(), **extra):
        suffix = self.in_suffix if which == "input" else self.out_suffix
        raw = e + suffix
        body = {"type": "structure", "members": members}
        if required:
            body["required"] = list(required)
        body.update(extra)
        if raw == e + ("Input" if which == "input" else "Output"):
            self.shapes[raw] = body
        else:
            raw, _ = self.names.shape(raw, "structure", None, declared=True)
            self.shapes[raw] = body
        for m, ref in members.items():
            self.doc_ref(raw, m, ref["shape"])
        (self.io_inputs if which == "input" else self.io_outputs).append(raw)
        return raw

    def id_member(self, m, e, required):
        n = self.member(m, e["noun"] + "Id", e["id"])
        if self.protocol in REST:
            m[n].update({"location": "uri", "locationName": e["noun"] + "Id"})
        required.append(n)
        return "{%s}" % (e["noun"] + "Id")

    def rest_headers_out(self, m):
        if self.protocol not in REST:
            return
        s = self.scalar_shape("string")
        if self.rng.random() < 0.5:
            self.member(m, "RequestId", s, location="header", locationName="x-qor-request-id")
        if self.rng.random() < 0.3:
            self.member(m, "ETag", s, location="header", locationName="ETag")
        if self.rng.random() < 0.15:
            self.member(m, "HttpStatus", self.scalar_shape("integer"), location="statusCode")

    def new_operation(self, verb, noun, tail=""):
        e = self.names.operation(verb + noun + tail)
        return e

    def add_operation(self, e, kind, ent):
        rng = self.rng
        key = e
        if kind not in ("describe", "get") and rng.random() < 0.03:
            key = e[0].lower() + e[1:]
        self.cur_key = key
        op = {"name": e}
        if rng.random() < 0.04:
            op["name"] = e + "2015_01_01"
        rest = self.protocol in REST
        plural = "/" + ent["noun"].lower() + "s"
        method, uri = "POST", "/"
        inp, out = None, None
        im, req, om = {}, [], {}
        s = self.scalar_shape("string")
        if kind == "create":
            n = self.member(im, "Name", ent["name"])
            req.append(n)
            self.scalar_members(im, rng.randint(1, 6))
            if rng.random() < 0.5:
                self.member(im, "Tags", self.tag_list)
            if rest:
                self.member(im, "ClientToken", s, location="header", locationName="X-Qor-Client-Token")
                if rng.random() < 0.2:
                    self.member(im, "Metadata", self.map_of(e + "Metadata", s, s),
                                location="headers", locationName="x-qor-meta-")
                if rng.random() < 0.1:
                    self.member(im, "Summary", s, location="body")
            else:
                self.member(im, "ClientToken", s)
            if rng.random() < 0.1:
                self.member(im, "Layout", self.nested(ent["noun"] + "Draft"))
            if rng.random() < 0.1:
                self.member(im, "Tree", self.recursive(ent["noun"] + "Draft"))
            method, uri = "POST", plural
            self.member(om, ent["noun"], ent["entity"])
            self.rest_headers_out(om)
            extra = {}
            if self.protocol == "rest-xml" and rng.random() < 0.5:
                cfg_members = {k: v for k, v in im.items() if "location" not in v}
                cfg = self.structure(e + "Config", cfg_members, [r for r in req if r in cfg_members])
                im = {k: v for k, v in im.items() if "location" in v}
                req = []
                n = self.member(im, "Configuration", cfg, locationName=e + "Config",
                                xmlNamespace={"uri": "http://%s.example.qor/doc/2015-01-01/" % self.struct.lower()})
                req.append(n)
                extra["payload"] = n
            inp = self.io_shape(e, "input", im, req, **extra)
            out = self.io_shape(e, "output", om)
        elif kind in ("describe", "get"):
            uri = plural + "/" + self.id_member(im, ent, req)
            method = "GET"
            if rest and rng.random() < 0.3:
                self.member(im, "IfModifiedSince", self.scalar_shape("timestamp"),
                            location="header", locationName="If-Modified-Since")
            inp = self.io_shape(e, "input", im, req)
            if rng.random() < 0.2 and not self.no_bare_entity_outputs:
                out = ent["entity"]
            else:
                self.member(om, ent["noun"], ent["entity"])
                self.rest_headers_out(om)
                out = self.io_shape(e, "output", om)
        elif kind == "list":
            method, uri = "GET", plural
            style = rng.choice(["NextToken", "Marker"])
            lim = self.member(im, "MaxResults", self.dedicated_scalar(e + "Limit", "integer"))
            tok = self.member(im, style, s)
            if rest:
                im[lim].update({"location": "querystring", "locationName": "maxResults"})
                im[tok].update({"location": "querystring", "locationName": style[0].lower() + style[1:]})
                if rng.random() < 0.3:
                    self.member(im, "States", self.string_list, location="querystring", locationName="state")
            elif rng.random() < 0.5:
                self.member(im, "Filters", self.filter_list)
            items = self.member(om, ent["noun"] + "s", ent["summary_list"])
            nxt = self.member(om, "Next" + style if style == "Marker" else style, s)
            more = None
            if rng.random() < 0.3:
                more = self.member(om, "IsTruncated", self.scalar_shape("boolean"))
            inp = self.io_shape(e, "input", im)
            out = self.io_shape(e, "output", om)
            self.paginate(e, tok, nxt, lim if rng.random() < 0.7 else None, more, items)
        elif kind == "update":
            method = "PATCH" if rest else "POST"
            uri = plural + "/" + self.id_member(im, ent, req)
            self.member(im, "Name", ent["name"])
            self.scalar_members(im, rng.randint(1, 4))
            inp = self.io_shape(e, "input", im, req)
            if rng.random() < 0.6:
                self.member(om, ent["noun"], ent["entity"])
                out = self.io_shape(e, "output", om)
        elif kind == "delete":
            method = "DELETE"
            uri = plural + "/" + self.id_member(im, ent, req)
            if rng.random() < 0.4:
                n = self.member(im, "Force", self.scalar_shape("boolean"))
                if rest:
                    im[n].update({"location": "querystring", "locationName": "force"})
            inp = self.io_shape(e, "input", im, req)
            if rng.random() < 0.4:
                self.member(om, "State", ent["state"])
                out = self.io_shape(e, "output", om)
        elif kind == "action":
            uri = plural + "/" + self.id_member(im, ent, req) + "/" + e[:len(e) - len(ent["noun"])].lower()
            self.member(im, "DryRun", self.scalar_shape("boolean"))
            shared = ent.get("reference")
            if shared:
                inp = shared
                uri = plural + "/{%sId}" % ent["noun"]
            elif rng.random() < 0.4:
                inp = ent["reference"] = self.structure(ent["noun"] + "Reference", im, req)
                uri = plural + "/{%sId}" % ent["noun"]
            else:
                inp = self.io_shape(e, "input", im, req)
            self.member(om, "CurrentState", ent["state"])
            self.member(om, "PreviousState", ent["state"])
            self.member(om, "ChangedAt", self.scalar_shape("timestamp"))
            out = self.io_shape(e, "output", om)
        elif kind in ("tag", "untag"):
            uri = plural + "/" + self.id_member(im, ent, req) + "/tags"
            if kind == "tag":
                req.append(self.member(im, "Tags", self.tag_list))
            else:
                method = "DELETE" if rest else "POST"
                n = self.member(im, "TagKeys", self.tag_keys)
                req.append(n)
                if rest:
                    im[n].update({"location": "querystring", "locationName": "tagKeys"})
            inp = self.io_shape(e, "input", im, req)
        elif kind == "put_content":
            method = "PUT"
            uri = plural + "/" + self.id_member(im, ent, req) + "/content"
            body = self.member(im, "Body", self.streaming_blob(), **({"streaming": True} if rng.random() < 0.5 else {}))
            self.member(im, "ContentType", s, location="header", locationName="Content-Type")
            self.member(im, "ContentLength", self.scalar_shape("long"), location="header", locationName="Content-Length")
            if rng.random() < 0.5:
                self.member(im, "Metadata", self.map_of(e + "Metadata", s, s), location="headers",
                            locationName="x-qor-meta-")
            inp = self.io_shape(e, "input", im, req, payload=body)
            self.member(om, "ETag", s, location="header", locationName="ETag")
            self.member(om, "VersionId", s, location="header", locationName="x-qor-version-id")
            out = self.io_shape(e, "output", om)
        elif kind == "get_content":
            method = "GET"
            uri = plural + "/" + self.id_member(im, ent, req) + "/content"
            self.member(im, "Range", s, location="header", locationName="Range")
            self.member(im, "VersionId", s, location="querystring", locationName="versionId")
            inp = self.io_shape(e, "input", im, req)
            body = self.member(om, "Body", self.streaming_blob())
            self.member(om, "ContentType", s, location="header", locationName="Content-Type")
            self.member(om, "ContentLength", self.scalar_shape("long"), location="header", locationName="Content-Length")
            self.member(om, "LastModified", self.scalar_shape("timestamp"), location="header", locationName="Last-Modified")
            self.member(om, "Metadata", self.map_of(e + "Metadata", s, s), location="headers", locationName="x-qor-meta-")
            self.member(om, "StatusCode", self.scalar_shape("integer"), location="statusCode")
            out = self.io_shape(e, "output", om, payload=body)
        elif kind == "batch":
            ids = self.list_of(e + "Ids", ent["id"])
            req.append(self.member(im, ent["noun"] + "Ids", ids))
            inp = self.io_shape(e, "input", im, req)
            self.member(om, ent["noun"] + "s", self.list_of(e + "Items", ent["entity"]))
            self.member(om, "Failures", self.map_of(e + "Failures", self.scalar_shape("string"),
                                                    self.scalar_shape("string")))
            out = self.io_shape(e, "output", om)
        elif kind == "limits":
            method, uri = "GET", plural + "/limits"
            self.scalar_members(om, rng.randint(2, 6))
            out = self.io_shape(e, "output", om)
        elif kind == "ping":
            method, uri = "HEAD", plural + "/ping"
        if self.protocol in REST:
            op["http"] = {"method": method, "requestUri": uri}
            if kind == "create" and rng.random() < 0.3:
                op["http"]["responseCode"] = 201
        elif not (self.protocol == "json" and rng.random() < 0.03):
            op["http"] = {"method": "POST", "requestUri": "/"}
        if inp:
            op["input"] = {"shape": inp}
        if out:
            op["output"] = {"shape": out}
            if self.protocol == "query":
                op["output"]["resultWrapper"] = e + "Result"
        if rng.random() < 0.3:
            op["errors"] = [{"shape": "ResourceNotFoundException"}]
        self.ops[key] = op
        self.op_docs[key] = self.text.block(1, 4)
        if kind in ("describe", "get") and key == e:
            self.add_waiters(e, ent, out)
        return key

    def streaming_blob(self):
        if "stream" not in self.scalar:
            raw, _ = self.names.shape("StreamingBlob", "blob")
            self.shapes[raw] = {"type": "blob", "streaming": True}
            self.scalar["stream"] = raw
        return self.scalar["stream"]

    # ---- companions ---------------------------------------------------------------------

    def paginate(self, e, tok, nxt, lim, more, items):
        rng = self.rng
        p = {}
        p["input_token"] = [tok] if rng.random() < 0.3 else tok
        p["output_token"] = [nxt] if rng.random() < 0.3 else nxt
        if lim:
            p["limit_key"] = lim
        if more:
            p["more_results"] = more
        if rng.random() < 0.8:
            p["result_key"] = items
        self.paginators[self.cur_key] = p

    def add_waiters(self, e, ent, out_raw):
        rng = self.rng
        if rng.random() < 0.5:
            return
        noun = ent["noun"]
        out = self.shapes[out_raw]
        prefix = ""
        for m, ref in out["members"].items():
            if ref["shape"] == ent["entity"]:
                prefix = m + "."
        state_member = [m for m, r in self.shapes[ent["entity"]]["members"].items()
                        if r["shape"] == ent["state"]]
        values = self.shapes[ent["state"]]["enum"]
        arg = prefix + (state_member[0] if state_member else "State")
        taken = {k[0].upper() + k[1:] for k in self.waiters}
        key = next(noun + w for w in ("Available", "Ready", "Exists", "Settled", "Present")
                   if noun + w not in taken)
        if rng.random() < 0.25:
            key = key[0].lower() + key[1:]
        acceptors = [{"state": "success", "matcher": "path", "argument": arg, "expected": values[0]}]
        if len(values) > 1:
            acceptors.append({"state": "failure", "matcher": rng.choice(["pathAny", "path"]),
                              "argument": arg, "expected": values[-1]})
        r = rng.random()
        if r < 0.3:
            acceptors.append({"state": "success", "matcher": "status", "expected": 200})
        elif r < 0.45:
            acceptors.append({"state": "success", "matcher": "pathAll", "argument": prefix + "Enabled",
                              "expected": True})
        elif r < 0.55:
            acceptors.append({"state": "retry", "matcher": "path", "argument": "length(%sTags)" % prefix,
                              "expected": 0})
        elif r < 0.6:
            acceptors.append({"state": "success", "matcher": "path", "argument": prefix + "Ratio",
                              "expected": 1.5})
        acceptors.append({"state": "retry", "matcher": "error", "expected": "ResourceNotFoundException"})
        self.waiters[key] = {"delay": rng.choice([1, 2, 5, 15, 30]), "operation": e,
                             "maxAttempts": rng.choice([10, 20, 40, 120]), "acceptors": acceptors}
        if rng.random() < 0.3 and noun + "Deleted" not in taken:
            self.waiters[noun + "Deleted"] = {
                "delay": 5, "operation": e, "maxAttempts": 60,
                "acceptors": [{"state": "success", "matcher": "error", "expected": "ResourceNotFoundException"},
                              {"state": "retry", "matcher": "status", "expected": 404}]}

    # ---- the whole service --------------------------------------------------------------

    KINDS = [("Create", "create"), ("Describe", "describe"), ("List", "list"), ("Update", "update"),
             ("Delete", "delete"), ("Tag", "tag"), ("Untag", "untag"), ("Get", "get"),
             ("BatchGet", "batch"), ("Put", "put_content"), ("Fetch", "get_content"),
             ("Describe", "limits"), ("Ping", "ping")]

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
            want = min(budget - len(self.ops), rng.randint(2, len(plan)))
            for verb, kind, tail in plan[:want]:
                e = self.new_operation(verb, noun, tail)
                if e:
                    self.add_operation(e, kind, ent)

    def metadata(self, version, names):
        rng = self.rng
        m = {"apiVersion": version, "endpointPrefix": names["endpoint"], "protocol": self.protocol,
             "serviceFullName": names["full"], "signatureVersion": names.get("sigv", "v4"),
             "uid": "%s-%s" % (names["endpoint"], version)}
        if names.get("abbrev"):
            m["serviceAbbreviation"] = names["abbrev"]
        if names.get("signing"):
            m["signingName"] = names["signing"]
        if self.protocol == "json":
            m["jsonVersion"] = rng.choice(["1.0", "1.1"])
            m["targetPrefix"] = "%s_%s" % (self.struct, version.replace("-", ""))
        if self.protocol in ("query", "tarn", "rest-xml"):
            m["xmlNamespace"] = "http://%s.example.qor/doc/%s/" % (names["endpoint"], version)
        return m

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

    def files(self, version, names):
        api = {"version": "2.0", "metadata": self.metadata(version, names),
               "operations": self.ops, "shapes": self.shapes}
        docs = {"version": "2.0", "service": self.text.service(names["full"]),
                "operations": self.op_docs, "shapes": self.shape_docs}
        out = {"api-2.json": api, "docs-2.json": docs}
        if self.paginators:
            out["paginators-1.json"] = {"pagination": self.paginators}
        if self.waiters:
            out["waiters-2.json"] = {"version": 2, "waiters": self.waiters}
        return out
