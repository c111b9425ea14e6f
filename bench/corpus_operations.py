"""Operations of a synthetic service: inputs, outputs, HTTP bindings and wire traits."""
from corpus_words import REST


class Operations:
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
