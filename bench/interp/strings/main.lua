local chunk = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyzAB"
local s = ""
for i = 1, 10000 do
    s = s .. chunk
end
print(#s)
