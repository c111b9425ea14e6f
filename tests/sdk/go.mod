module qor.example/sdk

go 1.19
