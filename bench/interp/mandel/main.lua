local inside = 0
for y = 0, 399 do
    local ci = y * 2.0 / 400 - 1.0
    for x = 0, 399 do
        local cr = x * 3.0 / 400 - 2.0
        local zr, zi, n = 0.0, 0.0, 0
        while n < 100 and zr * zr + zi * zi < 4.0 do
            local t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            n = n + 1
        end
        if n == 100 then inside = inside + 1 end
    end
end
print(inside)
